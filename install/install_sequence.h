// The install sequence: every phase of one installation, in order.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Performs the installation once the user's choices are final. Returns with
// settings.InstallContinues false when the file phase refused the folder;
// fatal failures end setup and do not return.
void RunInstallation(EngineContext& context);

}  // namespace kvx::install
