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

namespace {

WinError ReadContent(platform::FileSystem& files, TextView path, std::vector<uint8_t>& content) {
  content.clear();
  platform::FileHandle handle = platform::kNoFile;
  WinError error = files.Open(path, platform::FileAccess::kRead,
                              platform::FileCreation::kOpenExisting, true, handle);
  if (error != we::kSuccess) return error;
  uint8_t buffer[4096];
  uint32_t read = 0;
  while ((error = files.Read(handle, buffer, sizeof buffer, read)) == we::kSuccess && read > 0) {
    content.insert(content.end(), buffer, buffer + read);
  }
  files.Close(handle);
  return error;
}

}  // namespace

// A version resource is part of the file: a file that does not exist has none,
// and a copy carries the resource of the file it was copied from.
WinError SimShell::ResourceHolder(TextView path, Text& holder) {
  holder = text::SimpleUpper(path);
  if (link_files_ == nullptr) return we::kSuccess;
  uint32_t attributes = 0;
  if (WinError error = link_files_->GetAttributes(path, attributes)) return error;
  if (versions_.count(holder) || strings_.count(holder)) return we::kSuccess;
  std::vector<uint8_t> content, other;
  if (ReadContent(*link_files_, path, content) != we::kSuccess) return we::kSuccess;
  std::vector<Text> candidates;
  for (const auto& entry : versions_) candidates.push_back(entry.first);
  for (const auto& entry : strings_) candidates.push_back(entry.first);
  for (const Text& candidate : candidates) {
    if (ReadContent(*link_files_, candidate, other) == we::kSuccess && other == content) {
      holder = candidate;
      break;
    }
  }
  return we::kSuccess;
}

WinError SimShell::GetFileVersion(TextView path, platform::FileVersionInfo& info) {
  info = {};
  Text holder;
  if (WinError error = ResourceHolder(path, holder)) return error;
  auto it = versions_.find(holder);
  if (it == versions_.end()) return we::kResourceTypeNotFound;
  info = it->second;
  return we::kSuccess;
}

WinError SimShell::GetVersionString(TextView path, TextView name, Text& value) {
  value.clear();
  Text holder;
  if (WinError error = ResourceHolder(path, holder)) return error;
  auto file = strings_.find(holder);
  if (file == strings_.end()) return we::kResourceTypeNotFound;
  auto entry = file->second.find(text::SimpleUpper(name));
  if (entry == file->second.end()) return we::kResourceTypeNotFound;
  value = entry->second;
  return we::kSuccess;
}

}  // namespace kvx::sim
