// Recovery of an upgrade that was interrupted while the old version's files
// were parked in the temp folder.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

inline constexpr char16_t kUpgradeTempFolder[] = u"KVXUpgradeTemp";
inline constexpr char16_t kUpgradeFileList[] = u"upgfilelist.dat";

void RecoverInterruptedUpgrade(EngineContext& context);

}  // namespace kvx::startup
