// The rollback of an install that is cancelled, or ends in an error, before
// its uninstall data file exists: it reverses the run's recorded changes in
// reverse order and tolerates changes that only half happened.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

inline constexpr char16_t kUpgradeDataNotReversedMessage[] =
    u"During an attempt to cancel installation, some upgrade data that had already been "
    u"removed from original locations and placed into an intermediate state could not be "
    u"reversed.  You may still have this data in an intermediate state located at: ";

// Runs once per run (a second call does nothing) and never fails: every error
// inside is ignored. Shared DLLs, self-registration and the restore point are
// undone through context.records.Undo.
void RollbackInstall(EngineContext& context);

// The file steps of the rollback alone, for the recovery of an interrupted
// run at start-up: the empty system set, the installed files, the created
// folders, the overwritten files and a program folder the run created.
void UndoRecordedFileChanges(EngineContext& context);

}  // namespace kvx::install
