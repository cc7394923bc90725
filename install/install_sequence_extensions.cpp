// Phases whose units are not built yet. Each keeps its place in the sequence
// and does nothing until its unit lands.
#include "install/install_sequence_internal.h"

namespace kvx::install::sequence {

// ACLITEM blocks: file and folder permissions.
void ProcessAclItems(EngineContext&) {}

}  // namespace kvx::install::sequence
