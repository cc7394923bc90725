// Files an upgrade left waiting in the upgrade temp folder: whose they are.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

inline constexpr char16_t kUpgradeTempFolder[] = u"KVXUpgradeTemp";
inline constexpr char16_t kUpgradeFileList[] = u"upgfilelist.dat";

// True when the waiting data's list names this program and version.
bool UpgradeDataBelongsToThisProgram(EngineContext& context, const text::Text& folder);

}  // namespace kvx::install
