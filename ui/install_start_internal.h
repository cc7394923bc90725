// Steps of "start installing", shared by its source files.
#pragma once

#include "ui/install_start.h"

namespace kvx::ui::install_start {

// Steps 2 to 6: sets the program folder; false sends the wizard back to its
// folder screen (unattended runs end instead).
bool SettleInstallFolder(EngineContext& context, const InstallStartRequest& request,
                         InstallStartView* view);

// The end of a run that shows no finish screen: restart or end program, then EndSetup.
[[noreturn]] void EndWithoutFinishScreen(EngineContext& context);

}  // namespace kvx::ui::install_start
