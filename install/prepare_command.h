// Commands from the definition name their programs relative to the setup
// folder; they are made absolute, split, and run from the program's folder.
#pragma once

#include "core/engine_context.h"
#include "install/split_command.h"

namespace kvx::install {

// Prefixes a relative command with base, splits it and makes the program's
// folder the current directory. An empty command or base is left alone and
// gives empty pieces.
SplitCommandResult PrepareCommand(EngineContext& context, text::Text& command,
                                  text::TextView base);

// Makes folder the current directory; when that fails, tries once more after
// changing to its drive. Failures are ignored.
void EnterFolder(EngineContext& context, text::TextView folder);

}  // namespace kvx::install
