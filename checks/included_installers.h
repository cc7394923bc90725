// Install-sequence phase "Preinstall Prerequisite installations": the
// installers shipped with the package for prerequisites that failed.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// Runs every kept installer list; a prerequisite still missing afterwards or
// an installer that cannot start ends the run (18, 19).
void RunIncludedInstallers(EngineContext& context);

}  // namespace kvx::checks
