// <RUNPROGRAMS>: programs the removal runs first and waits for, among them a
// patch's own uninstaller chained into the program's data file.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

void RunUninstallPrograms(UninstallSession& session);

}  // namespace kvx::uninstaller
