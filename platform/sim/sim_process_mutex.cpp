// Named mutexes of the simulation: a name exists while any handle names it.
#include "platform/sim/sim_processes.h"

namespace kvx::sim {

WinError SimProcesses::CreateNamedMutex(TextView name, uintptr_t& handle) {
  handle = next_mutex_handle_++;
  mutex_handles_[handle] = text::SimpleUpper(name);
  return 0;
}

void SimProcesses::CloseNamedMutex(uintptr_t handle) { mutex_handles_.erase(handle); }

bool SimProcesses::NamedMutexExists(TextView name) {
  const Text wanted = text::SimpleUpper(name);
  for (const auto& [handle, held] : mutex_handles_) {
    if (held == wanted) return true;
  }
  return false;
}

}  // namespace kvx::sim
