// An install of the program that was interrupted and not yet rolled back: its
// journal still lists changes that the removal would tangle with.
#pragma once

#include "core/engine_context.h"

namespace kvx::uninstaller {

// True when a journal of the named program waits for the engine's next start.
bool InstallPending(EngineContext& context, text::TextView program_name);

}  // namespace kvx::uninstaller
