// The install's security changes undone: user rights granted or removed
// (MODIFYRIGHTS lines, already in the undo direction) and permissions put back
// or changed by the permissions tool (ACLCUSTOMLINE lines). They run before
// the files go, since a saved permission belongs to a file or folder that
// must still exist and its backup lies in the program folder.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

struct RightsLine {
  Text account;
  bool add = false;
  Text right;
};
// "MODIFYRIGHTS:" + account + "<TYPE>ADD<RIGHT>" + right (or REMOVE); nullopt
// for any other line or one without its parts.
std::optional<RightsLine> ReadRightsLine(TextView line);

void UndoRightsChanges(UninstallSession& session);
void RestorePermissions(UninstallSession& session);

inline void UndoSecurityChanges(UninstallSession& session) {
  UndoRightsChanges(session);
  RestorePermissions(session);
}

}  // namespace kvx::uninstaller
