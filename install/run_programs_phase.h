// The <RUNPROGRAMS> items, run once the application's files are in place.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Runs every item in order, each logged with how it was started and whether
// it started; a failed item never stops the installation. Each item's command
// is replaced by its prepared (absolute) form.
void RunProgramsPhase(EngineContext& context);

}  // namespace kvx::install
