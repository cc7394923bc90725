// The engine's command line: program path, optional definition-file path and
// the arguments (whose switches core/switches.h tests).
#pragma once

#include "core/text.h"

namespace kvx::startup {

struct CommandLineParts {
  text::Text command_args;            // CommandArgs
  text::Text setup_folder;            // SetupFolder (no trailing backslash)
  text::Text separate_engine_folder;  // SeparateEngineFolder ("" when no definition path)
  bool definition_path_given = false;
};

// process_command_line as the system gives it; engine_name without ".exe".
CommandLineParts ReadCommandLine(text::TextView process_command_line, text::TextView engine_name,
                                 text::TextView engine_folder);

}  // namespace kvx::startup
