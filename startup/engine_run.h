// One run of the engine from start to end.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

// Runs the first and second start-up stages and the hand-over; returns the exit
// code that EndSetup ended the run with.
ExitCode RunEngine(EngineContext& context);

}  // namespace kvx::startup
