#include "uninstaller/undo_security.h"

namespace kvx::uninstaller {

// ACLCUSTOMLINE lines: saved permissions put back and uninstall-time changes,
// both run through the permissions tool the uninstaller carries.
void RestorePermissions(UninstallSession&) {}

}  // namespace kvx::uninstaller
