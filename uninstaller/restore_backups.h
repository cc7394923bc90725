// The backup sets of the install put back: overwritten files to their places,
// and system files only where no program still uses the newer one.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

void RestoreOverwriteSet(UninstallSession& session);
void RestoreSystemSet(UninstallSession& session);

}  // namespace kvx::uninstaller
