#include "platform/sim/sim_shell.h"

namespace kvx::sim {

namespace we = platform::win_error;

void SimShell::SetFileVersion(TextView path, uint16_t major, uint16_t minor, uint16_t build,
                              uint16_t revision) {
  versions_[text::SimpleUpper(path)] = {major, minor, build, revision, true};
}

void SimShell::SetVersionString(TextView path, TextView name, TextView value) {
  strings_[text::SimpleUpper(path)][text::SimpleUpper(name)] = Text(value);
}

WinError SimShell::GetFileVersion(TextView path, platform::FileVersionInfo& info) {
  info = {};
  auto it = versions_.find(text::SimpleUpper(path));
  if (it == versions_.end()) return we::kResourceTypeNotFound;
  info = it->second;
  return we::kSuccess;
}

WinError SimShell::GetVersionString(TextView path, TextView name, Text& value) {
  value.clear();
  auto file = strings_.find(text::SimpleUpper(path));
  if (file == strings_.end()) return we::kResourceTypeNotFound;
  auto entry = file->second.find(text::SimpleUpper(name));
  if (entry == file->second.end()) return we::kResourceTypeNotFound;
  value = entry->second;
  return we::kSuccess;
}

}  // namespace kvx::sim
