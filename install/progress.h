// Progress steps of the install: the wizard's indicator advances by one step
// and window messages run, so Cancel can act between steps.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Does nothing unless progress is enabled (a wizard window was loaded).
void ProgressStep(EngineContext& context);

// Lets window messages run between the files of the file phase, at most every
// few milliseconds: a queue check per small file would cost more than its copy.
void PumpBetweenFiles(EngineContext& context);

}  // namespace kvx::install
