// Restarting Windows at the end of an installation that replaced files in use.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Restarting Windows belongs to the in-use file handling, which is not built
// yet: until then the run ends as if the restart were suppressed (3010).
void RestartWindows(EngineContext& context);

}  // namespace kvx::install
