// <RUNPROGRAMS>: programs the removal runs first and waits for, among them a
// patch's own uninstaller chained into the program's data file.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

// "<PROGRAMFOLDER>" in a run line becomes the installed folder.
Text ResolveRunLine(TextView line, TextView installed_path);

void RunUninstallPrograms(UninstallSession& session);

}  // namespace kvx::uninstaller
