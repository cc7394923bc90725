// Deleting files, creating and removing single folders, creating folder paths.
#include "fileio/file_layer.h"
#include "core/path_parts.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

using internal::FileOp;
namespace attr = platform::file_attribute;

// Every prefix of the path that ends before a backslash, the full path last;
// prefixes made only of backslashes (the start of a UNC path) are left out.
std::vector<Text> PathLevels(const Text& full) {
  std::vector<Text> levels;
  for (size_t i = full.find(u'\\'); i != text::npos; i = full.find(u'\\', i + 1)) {
    const Text prefix = full.substr(0, i);
    if (prefix.find_first_not_of(u'\\') != text::npos) levels.push_back(prefix);
  }
  levels.push_back(full);
  return levels;
}

}  // namespace

bool FileLayer::Kill(TextView path) {
  const Text last = text::LastComponentOf(path);
  // A last component containing "*." is a pattern for the folder's files; any other path names one
  // file and is deleted directly.
  if (last.find(u"*.") == text::npos) {
    const platform::WinError code = fs_.DeleteFile(LongPathForm(path, false));
    if (code == 0) return true;
    // A missing file, or a path that names a folder, is reported as file-not-found; any other
    // failure is raised with the system code.
    if (internal::IsNotFoundCode(code) || FolderExistsU(path))
      internal::RaiseNumber(internal::kFileNotFound, u"Kill (overloaded) function");
    internal::Raise(FileOp::kKill, code);
  }
  const Text folder = text::FolderOf(path);
  std::vector<platform::FindEntry> entries;
  // Lists every entry of the folder. A not-found result from a folder that exists, meaning there
  // is nothing to list, still goes on with no entries and returns true.
  const platform::WinError code =
      fs_.Find(internal::ToLongForm(internal::JoinPath(folder, u"*"), 0), entries);
  if (code != 0 && !(code == platform::win_error::kFileNotFound && FolderExistsU(folder)))
    return false;
  const internal::NamePatterns patterns(last);
  bool ok = true;
  for (const platform::FindEntry& entry : entries) {
    // Folders are never deleted here, and the matching is done case-insensitively by NamePatterns.
    if (entry.attributes & attr::kDirectory || !patterns.Matches(entry.name)) continue;
    const Text file = internal::ToLongForm(internal::JoinPath(folder, entry.name), 0);
    // Attributes are reset first so that a read-only file can still be deleted. One failed
    // deletion makes the result false, but the remaining files are still tried.
    fs_.SetAttributes(file, attr::kNormal);
    if (fs_.DeleteFile(file) != 0) ok = false;
  }
  return ok;
}

// The deletion's result is ignored and no error is raised.
void FileLayer::DeleteQuietly(TextView path) { fs_.DeleteFile(LongPathForm(path, false)); }

bool FileLayer::MkDir(TextView path) {
  const Text folder = internal::WithoutTrailingBackslash(path);
  const platform::WinError code =
      fs_.CreateDirectory(LongPathForm(folder, true, internal::kMkDirThreshold));
  if (code != 0) internal::Raise(FileOp::kMkDir, code);
  return true;
}

bool FileLayer::RmDir(TextView path) {
  const Text folder = internal::WithoutTrailingBackslash(path);
  const platform::WinError code = fs_.RemoveDirectory(LongPathForm(folder, false));
  if (code != 0) internal::Raise(FileOp::kRmDir, code);
  return true;
}

bool FileLayer::CreateFolderPath(TextView path, bool set_attributes, uint32_t attributes,
                                 bool first_level_only) {
  created_folders_.clear();
  // For C:\A\B the levels are C:, C:\A and C:\A\B.
  const std::vector<Text> levels = PathLevels(internal::WithoutTrailingBackslash(path));
  size_t first_missing = 0;
  // Searches from the deepest level upward. With C:\A existing, first_missing becomes 2 and only
  // C:\A\B is made. When no level exists, creation starts at level 0.
  for (size_t k = levels.size(); k-- > 0;) {
    if (FolderExistsU(levels[k])) {
      // A path that exists in full is still "created", which fails with 58.
      first_missing = k + 1 < levels.size() ? k + 1 : k;
      break;
    }
  }
  // first_level_only makes just the topmost missing folder.
  const size_t last = first_level_only ? first_missing : levels.size() - 1;
  try {
    for (size_t k = first_missing; k <= last; ++k) {
      MkDir(levels[k]);
      // After a failure, created_folders_ still lists the folders made before it.
      created_folders_.push_back(levels[k]);
      if (set_attributes) SetAttrU(levels[k], attributes);
    }
  } catch (const FileError&) {
    return false;
  }
  return true;
}

}  // namespace kvx::fileio
