// Steps of "start installing", shared by its source files.
#pragma once

#include "ui/install_start.h"

namespace kvx::ui::install_start {

// Steps 2 to 6: sets the program folder; false sends the wizard back to its
// folder screen (unattended runs end instead).
bool SettleInstallFolder(EngineContext& context, const InstallStartRequest& request,
                         InstallStartView* view);

// Runs the install sequence. An unexpected error is written to the log as a
// critical error, the install is rolled back and the run ends with LangText 37
// and error_code. False when the file phase refused the folder.
bool RunSequence(EngineContext& context, ExitCode error_code);

// The end of a run that shows no finish screen: restart or end program, then EndSetup.
[[noreturn]] void EndWithoutFinishScreen(EngineContext& context);

}  // namespace kvx::ui::install_start
