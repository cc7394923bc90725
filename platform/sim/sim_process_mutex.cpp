// Named mutexes of the simulation: a name exists while any handle names it or
// another process owns it. This process's ownership lasts until it ends.
#include "platform/sim/sim_processes.h"

namespace kvx::sim {
namespace {

// Windows looks the name up as an object path: after the namespace prefix a
// backslash names a folder of the object namespace that does not exist.
bool HasInnerBackslash(TextView name) {
  for (const TextView prefix : {TextView(u"GLOBAL\\"), TextView(u"LOCAL\\")}) {
    if (name.substr(0, prefix.size()) == prefix) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  return name.find(u'\\') != TextView::npos;
}

}  // namespace

WinError SimProcesses::CreateNamedMutex(TextView name, uintptr_t& handle) {
  handle = next_mutex_handle_++;
  mutex_handles_[handle] = text::SimpleUpper(name);
  return 0;
}

void SimProcesses::CloseNamedMutex(uintptr_t handle) { mutex_handles_.erase(handle); }

bool SimProcesses::NamedMutexExists(TextView name) {
  const Text wanted = text::SimpleUpper(name);
  if (mutexes_elsewhere_.count(wanted)) return true;
  for (const auto& [handle, held] : mutex_handles_) {
    if (held == wanted) return true;
  }
  return false;
}

WinError SimProcesses::TryOwnNamedMutex(TextView name, uintptr_t& handle) {
  handle = 0;
  const Text wanted = text::SimpleUpper(name);
  if (HasInnerBackslash(wanted)) return platform::win_error::kPathNotFound;
  if (const auto other = mutexes_elsewhere_.find(wanted); other != mutexes_elsewhere_.end())
    return other->second ? platform::win_error::kAccessDenied : platform::win_error::kWaitTimeout;
  // Owned here already or free: the one thread of the simulation owns it.
  handle = next_mutex_handle_++;
  mutex_handles_[handle] = wanted;
  return 0;
}

void SimProcesses::OwnMutexElsewhere(TextView name, bool other_account) {
  mutexes_elsewhere_[text::SimpleUpper(name)] = other_account;
}

void SimProcesses::ReleaseMutexElsewhere(TextView name) {
  mutexes_elsewhere_.erase(text::SimpleUpper(name));
}

}  // namespace kvx::sim
