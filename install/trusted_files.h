// Files that the elevated uninstaller later acts on (the uninstall data file,
// the backup sets and their indexes) are a program for it: for an all-users
// install by an administrator they get an access list of their own, writable
// only by the administrators and SYSTEM, readable by users, whatever the
// folder above them grants.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Applies that list when this install is an all-users install by an
// administrator; a failure is logged and the install goes on (the uninstaller
// then refuses a file that others can change).
void CloseToNonAdministrators(EngineContext& context, text::TextView path);

}  // namespace kvx::install
