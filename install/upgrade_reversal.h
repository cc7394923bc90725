// Reversal of the upgrade hand-over: parked files go back to their places.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

inline constexpr char16_t kUpgradeTempFolder[] = u"KVXUpgradeTemp";
inline constexpr char16_t kUpgradeFileList[] = u"upgfilelist.dat";

// True when the parked data's list names this program and version.
bool UpgradeDataBelongsToThisProgram(EngineContext& context, const text::Text& folder);

// True when every parked file in the folder was restored.
bool PlaceUpgradeFilesReversal(EngineContext& context, const text::Text& folder);

}  // namespace kvx::install
