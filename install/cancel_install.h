// The wizard's Cancel while the install sequence runs.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Ignored (false) unless InstallContinues and CancelAllowed are both set.
// Otherwise ends setup with exit code 22 and does not return: before the
// uninstall data file exists the install is rolled back; afterwards the
// just-installed uninstaller removes it.
bool CancelInstall(EngineContext& context);

}  // namespace kvx::install
