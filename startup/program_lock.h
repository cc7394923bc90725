// One engine at a time per program: two engines installing the same program
// would write the same files, registry keys and uninstall data.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

// The mutex that stands for the program: "Global\" for all-users installs
// (they change machine-wide places that engines in other sessions change
// too), "Local\" for a current-user install (only that user's profile and
// keys), then "KVXSetup-" and a hash of the upper-cased program name, so
// that any name makes a valid object name of fixed length.
text::Text ProgramLockName(const EngineContext& context);

// Owns the program's mutex until the process ends. While another engine owns
// it, tries again for up to 5 seconds, then ends the run with the message,
// the error-return file for very silent runs, and exit code 1618.
void LockProgram(EngineContext& context);

}  // namespace kvx::startup
