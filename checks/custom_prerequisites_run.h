// Starting a program of a prerequisite (check program or included installer)
// from its command line, relative to the setup folder, and waiting for it.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

struct ProgramRun {
  bool started = false;
  uint32_t exit_code = 0;
};

ProgramRun RunPrerequisiteProgram(EngineContext& context, text::TextView command, bool elevate);

}  // namespace kvx::checks
