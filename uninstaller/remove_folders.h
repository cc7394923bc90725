// Folders: the ones the install created, the program folder when the install
// created it, and the parents the wizard created above it; each only when empty.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

void RemoveEmptyFolder(UninstallSession& session, TextView folder);
void RemoveCreatedFolders(UninstallSession& session);
// The program folder (REMPROGFOLDER:1) and <REMOVEPROGRAMFOLDERS>.
void RemoveProgramFolders(UninstallSession& session);

}  // namespace kvx::uninstaller
