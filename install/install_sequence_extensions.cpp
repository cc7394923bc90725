// Phases whose units are not built yet. Each keeps its place in the sequence
// and does nothing until its unit lands.
#include "install/install_sequence_internal.h"

namespace kvx::install::sequence {

// TASKSCHEDULERITEM blocks whose action creates or deletes a task.
void ProcessTaskCreateDeleteLoop(EngineContext&) {}

// ACLITEM blocks: file and folder permissions.
void ProcessAclItems(EngineContext&) {}

// TASKSCHEDULERITEM blocks whose action runs a task.
void ProcessTaskRunLoop(EngineContext&) {}

}  // namespace kvx::install::sequence
