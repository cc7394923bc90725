// Progress steps of the install: the wizard's indicator advances by one step
// and window messages run, so Cancel can act between steps.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Does nothing unless progress is enabled (a wizard window was loaded).
void ProgressStep(EngineContext& context);

}  // namespace kvx::install
