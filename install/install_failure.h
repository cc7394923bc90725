// An install that fails after it began changing the system ends with those
// changes undone, whichever phase failed: before the registry phase the
// rollback can undo everything; from then on only the new uninstaller can,
// as it does for Cancel.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// From here on a failure is undone by the uninstaller. Without uninstall
// support the rollback stays the only way back.
void HandUndoToUninstaller(EngineContext& context);

// Undoes the failed install and says so in the log. Writes the uninstall
// data file into the temporary folder when it is not in place yet.
void UndoFailedInstallation(EngineContext& context);

// Marks the install failed in the log, undoes it and ends setup with exit
// code 3 and the install error message (the error-return file when very silent).
[[noreturn]] void EndFailedInstallation(EngineContext& context);

// Runs the just-installed uninstaller unattended on the data file and waits.
bool RunNewUninstaller(EngineContext& context, text::TextView data_path);

}  // namespace kvx::install
