// The task blocks of the uninstall data file: tasks the install created are
// deleted, and tasks the definition asked for at uninstall time are
// created, deleted or run.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

struct TaskBlock {
  Text action;      // "UNINSTALLCREATE", "UNINSTALLDELETE" or "UNINSTALLRUN"
  Text definition;  // the key lines, CR LF between them
};

// The blocks in file order, from the lines the data file reader kept.
std::vector<TaskBlock> TaskBlocks(const std::vector<Text>& later_lines);

// Carries out every block. A task that should be gone and is still there,
// or one that should be made and was not, fails the removal.
void UndoScheduledTasks(UninstallSession& session);

}  // namespace kvx::uninstaller
