#include "platform/sim/sim_shell.h"

namespace kvx::sim {

void SimShell::NotifyAssociationsChanged() { ++association_notifications; }

// A begun point receives the next sequence number; an end call needs the
// number of a begun point.
bool SimShell::SetRestorePoint(uint32_t event_type, uint32_t point_type, TextView description,
                               int64_t& sequence) {
  restore_calls.push_back({event_type, point_type, Text(description), sequence});
  if (!restore_available) return false;
  if (event_type == 100) {
    sequence = next_restore_sequence++;
    return true;
  }
  return sequence != 0;
}

}  // namespace kvx::sim
