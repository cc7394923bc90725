// Switching the 64-bit file-system redirection of this 32-bit process off and
// back on, so System32 can name the native system folder for a while.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// Both return true on success. Switching off while already off, or back on
// while on, succeeds without a second call, so the saved redirection state
// is never overwritten by a nested switch.
bool DisableFileSystemRedirection(EngineContext& context);
bool RevertFileSystemRedirection(EngineContext& context);

}  // namespace kvx::checks
