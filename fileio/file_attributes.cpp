// Existence tests, sizes and attributes.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

namespace attr = platform::file_attribute;

// The item is there but locked or protected.
bool IsPresentButBlocked(platform::WinError code) { return code == 5 || code == 32 || code == 33; }

// A plain name the attributes call reports missing cannot be found by a search
// either; skipping the search saves a folder scan for every new file an install
// writes. Wildcards and other names the attributes call rejects are searched.
bool IsPlainlyMissing(platform::WinError code, TextView path) {
  const bool missing = code == platform::win_error::kFileNotFound ||
                       code == platform::win_error::kPathNotFound;
  return missing && path.find_first_of(u"*?") == TextView::npos;
}

}  // namespace

bool FileLayer::FileExistsU(TextView path) {
  uint32_t attributes = 0;
  const platform::WinError code = fs_.GetAttributes(internal::ToLongForm(path, 0), attributes);
  if (code == 0 || IsPresentButBlocked(code)) return true;
  if (IsPlainlyMissing(code, path)) return false;
  std::vector<platform::FindEntry> found;
  return fs_.Find(LongPathForm(path, false), found) == 0 && !found.empty();
}

bool FileLayer::FolderExistsU(TextView path) {
  const Text folder = internal::WithoutTrailingBackslash(path) + u"\\";
  uint32_t attributes = 0;
  const platform::WinError code =
      fs_.GetAttributes(internal::ToLongForm(folder, 0), attributes);
  if (code != 0) return IsPresentButBlocked(code);
  return (attributes & attr::kDirectory) != 0;
}

int FileLayer::PathKindU(TextView path) {
  if (FolderExistsU(path)) return 2;
  return FileExistsU(path) ? 1 : 0;
}

int64_t FileLayer::FileLenU(TextView path) {
  const Text read_path = LongPathForm(path, false);
  uint32_t attributes = 0;
  uint64_t size = 0;
  if (fs_.GetAttributesEx(read_path, attributes, size) == 0) return static_cast<int64_t>(size);
  platform::FileHandle handle = platform::kNoFile;
  if (fs_.Open(read_path, platform::FileAccess::kRead, platform::FileCreation::kOpenExisting,
               false, handle) != 0)
    return -1;
  int64_t end = -1;
  if (fs_.Seek(handle, 0, platform::SeekOrigin::kEnd, end) != 0) end = -1;
  fs_.Close(handle);
  return end;
}

uint32_t FileLayer::GetAttr(TextView path) {
  uint32_t attributes = 0;
  const platform::WinError code =
      fs_.GetAttributes(internal::ToLongForm(path, 0), attributes);
  if (code != 0) internal::Raise(internal::FileOp::kGetAttr, code);
  return attributes == attr::kNormal ? 0 : attributes;
}

bool FileLayer::SetAttrU(TextView path, uint32_t attributes) {
  // Windows reads 0 as "normal"; say so explicitly.
  const uint32_t value = attributes == 0 ? attr::kNormal : attributes;
  return fs_.SetAttributes(internal::ToLongForm(path, 0), value) == 0;
}

}  // namespace kvx::fileio
