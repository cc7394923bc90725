// The removal itself: every section of a checked data file in its order.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

struct RemovalOptions {
  bool keep_registry = false;     // "/NR"
  bool no_shell_refresh = false;  // "/NS"
};

// Why a data file that parsed cannot be trusted: a line naming a drive root or
// one of the system's own folders as something to delete. Empty when fine.
Text HostileLine(const UninstallData& data, const PathSafety& safety);

// Steps a progress view will see.
size_t RemovalSteps(const UninstallData& data);

// True when everything the data file names was removed or restored; the data
// file itself is deleted only then.
bool RunRemoval(UninstallSession& session, TextView data_path, const RemovalOptions& options);

}  // namespace kvx::uninstaller
