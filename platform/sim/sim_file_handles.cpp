// Open files of the simulated file system: always shared for reading and
// writing, but not for deleting, as the engine opens them.
#include <algorithm>
#include <cstring>

#include "platform/sim/sim_file_system.h"

namespace kvx::sim {

namespace fa = platform::file_attribute;
namespace we = platform::win_error;
using platform::FileAccess;
using platform::FileCreation;

namespace {
constexpr WinError kNegativeSeek = 131;
}

WinError SimFileSystem::Open(TextView path, FileAccess access, FileCreation creation,
                             bool sequential, platform::FileHandle& handle) {
  handle = platform::kNoFile;
  if (TakeInjected("Open")) return injected_;
  Located at;
  if (WinError error = LocateForCall(path, at)) return error;
  bool writes = access != FileAccess::kRead;
  if (!at.node) {
    if (!at.parent) return we::kPathNotFound;
    if (creation == FileCreation::kOpenExisting) return we::kFileNotFound;
    if (WinError error = CheckChange(at)) return error;
    at.node = CreateChild(*at.parent, at.path.parts.back(), fa::kArchive);
  } else {
    if (at.node->IsFolder()) return we::kAccessDenied;
    if (IsLocked(at.path.Key())) return we::kSharingViolation;
    if (creation == FileCreation::kCreateNew) return we::kFileExists;
    bool truncates = creation == FileCreation::kCreateAlways;
    // A running program's image may be read, never written.
    if ((writes || truncates) && Running(*at.node)) return we::kSharingViolation;
    if (writes || truncates) {
      if (WinError error = CheckChange(at)) return error;
    }
    if ((writes || truncates) && (at.node->attributes & fa::kReadOnly)) return we::kAccessDenied;
    // CREATE_ALWAYS with FILE_ATTRIBUTE_NORMAL refuses a hidden or system file.
    if (truncates && (at.node->attributes & (fa::kHidden | fa::kSystem))) return we::kAccessDenied;
    if (truncates) {
      ChangeSize(*at.root, *at.node, 0);
      at.node->attributes |= fa::kArchive;
      at.node->resources.reset();
    }
  }
  OpenFile file;
  file.node = at.node;
  file.root = at.root;
  file.can_read = access != FileAccess::kWrite;
  file.can_write = writes;
  ++at.node->open_count;
  if (writes) ++at.node->open_writers;
  handle = next_handle_++;
  handles_.emplace(handle, file);
  return we::kSuccess;
}

SimFileSystem::OpenFile* SimFileSystem::HandleOf(platform::FileHandle handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

void SimFileSystem::ChangeSize(Root& root, Node& node, uint64_t new_size) {
  root.used -= std::min<uint64_t>(root.used, node.bytes.size());
  root.used += new_size;
  node.bytes.resize(new_size);
}

WinError SimFileSystem::Read(platform::FileHandle handle, void* buffer, uint32_t count,
                             uint32_t& read) {
  read = 0;
  if (TakeInjected("Read")) return injected_;
  OpenFile* file = HandleOf(handle);
  if (!file) return we::kInvalidHandle;
  if (!file->can_read) return we::kAccessDenied;
  const auto& bytes = file->node->bytes;
  uint64_t available = file->position < bytes.size() ? bytes.size() - file->position : 0;
  read = static_cast<uint32_t>(std::min<uint64_t>(count, available));
  if (read > 0) std::memcpy(buffer, bytes.data() + file->position, read);
  file->position += read;
  return we::kSuccess;
}

WinError SimFileSystem::Write(platform::FileHandle handle, const void* data, uint32_t count,
                              uint32_t& written) {
  written = 0;
  if (TakeInjected("Write")) return injected_;
  OpenFile* file = HandleOf(handle);
  if (!file) return we::kInvalidHandle;
  if (!file->can_write) return we::kAccessDenied;
  Node& node = *file->node;
  uint64_t end = file->position + count;
  if (end > node.bytes.size()) {
    // The file system reserves the whole extension first: a write that does
    // not fit writes nothing.
    if (end - node.bytes.size() > file->root->Free()) return we::kDiskFull;
    ChangeSize(*file->root, node, end);
  }
  if (count > 0) std::memcpy(node.bytes.data() + file->position, data, count);
  node.attributes |= fa::kArchive;
  node.resources.reset();  // other content: whatever the bytes carried is gone
  file->position = end;
  written = count;
  return we::kSuccess;
}

WinError SimFileSystem::Seek(platform::FileHandle handle, int64_t offset,
                             platform::SeekOrigin origin, int64_t& position) {
  if (TakeInjected("Seek")) return injected_;
  OpenFile* file = HandleOf(handle);
  if (!file) return we::kInvalidHandle;
  int64_t base = 0;
  if (origin == platform::SeekOrigin::kCurrent) base = static_cast<int64_t>(file->position);
  if (origin == platform::SeekOrigin::kEnd) base = static_cast<int64_t>(file->node->bytes.size());
  if (base + offset < 0) return kNegativeSeek;
  file->position = static_cast<uint64_t>(base + offset);
  position = base + offset;
  return we::kSuccess;
}

WinError SimFileSystem::Flush(platform::FileHandle handle) {
  if (TakeInjected("Flush")) return injected_;
  return HandleOf(handle) ? we::kSuccess : we::kInvalidHandle;
}

WinError SimFileSystem::Close(platform::FileHandle handle) {
  if (TakeInjected("Close")) return injected_;
  OpenFile* file = HandleOf(handle);
  if (!file) return we::kInvalidHandle;
  if (file->node) {  // a handle opened for deletion holds no node
    --file->node->open_count;
    if (file->can_write) --file->node->open_writers;
  }
  handles_.erase(handle);
  return we::kSuccess;
}

}  // namespace kvx::sim
