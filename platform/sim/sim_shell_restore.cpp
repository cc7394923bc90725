#include "platform/sim/sim_shell.h"

namespace kvx::sim {

void SimShell::NotifyAssociationsChanged() {}
bool SimShell::SetRestorePoint(uint32_t, uint32_t, TextView, int64_t&) { return false; }

}  // namespace kvx::sim
