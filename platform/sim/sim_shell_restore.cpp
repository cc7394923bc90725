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
    restore_points.insert(sequence);
    return true;
  }
  if (point_type == 13) return restore_points.erase(sequence) == 1;
  return sequence != 0;
}

// An unknown number is refused as Windows refuses it: ERROR_INVALID_DATA.
platform::Shell::RestorePointRemoval SimShell::RemoveRestorePoint(int64_t sequence,
                                                                  WinError& error) {
  if (!restore_removal_available) return RestorePointRemoval::kUnavailable;
  if (restore_points.erase(sequence) == 0) {
    error = 13;
    return RestorePointRemoval::kFailed;
  }
  removed_restore_points.push_back(sequence);
  return RestorePointRemoval::kRemoved;
}

}  // namespace kvx::sim
