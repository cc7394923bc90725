// Deleting a folder with everything in it.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

namespace attr = platform::file_attribute;

// Caps on the recursive folder listing in the non-walk mode. The per-folder cap limits each
// DeleteFilesIn listing.
constexpr size_t kMaxFiles = 100000;
constexpr size_t kMaxFolders = 40000;
constexpr size_t kMaxFilesPerFolder = 60000;
// Pause after a walk delete before checking whether the root is gone.
constexpr uint32_t kSettleMilliseconds = 1000;

}  // namespace

// Attributes are cleared before each delete. A failed delete makes the result false, but the loop
// goes on to the remaining files.
bool FileLayer::DeleteFilesIn(const Text& folder, size_t limit) {
  FindOptions options;
  options.kind = FindKind::kFiles;
  options.max_folders = limit;  // a non-recursive file listing is capped by it
  FindFiles(folder, options);
  bool ok = true;
  for (const Text& file : found_files_) {
    SetAttrU(file, 0);
    if (fs_.DeleteFile(LongPathForm(file, false)) != 0) ok = false;
  }
  return ok;
}

bool FileLayer::RemoveFolderTwice(const Text& folder) {
  SetAttrU(folder, 0);
  const Text path = LongPathForm(folder, false);
  // The second RemoveDirectory runs only when the first has failed.
  return fs_.RemoveDirectory(path) == 0 || fs_.RemoveDirectory(path) == 0;
}

// Depth first with an explicit stack; each folder is removed once its
// entries are gone.
bool FileLayer::WalkDelete(const Text& root) {
  struct Frame {
    Text folder;
    std::vector<platform::FindEntry> entries;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  const auto enter = [&](const Text& folder) {
    Frame frame{folder, {}, 0};
    // The listing is a snapshot taken on entry, so entries created afterwards are not seen.
    fs_.Find(internal::ToLongForm(internal::JoinPath(folder, u"*"), 0), frame.entries);
    stack.push_back(std::move(frame));
  };
  bool ok = true;
  size_t examined = 0;
  enter(root);
  while (!stack.empty()) {
    // frame refers into stack, and enter() may reallocate stack. That is why the entry is copied
    // out before any enter() call.
    Frame& frame = stack.back();
    // Once all entries are handled, the folder itself is removed and popped. A failure makes the
    // result false, but the walk continues upward.
    if (frame.next == frame.entries.size()) {
      ok = RemoveFolderTwice(frame.folder) && ok;
      stack.pop_back();
      continue;
    }
    const platform::FindEntry entry = frame.entries[frame.next++];
    if (entry.name == u"." || entry.name == u"..") continue;
    // Every 100th entry lets the UI process its messages during long deletes.
    if (++examined % 100 == 0) ui_.PumpMessages();
    const Text path = internal::JoinPath(frame.folder, entry.name);
    // A linked folder is removed as a link, never entered.
    if ((entry.attributes & attr::kDirectory) && !(entry.attributes & attr::kReparsePoint)) {
      // A folder below kMaxFolderDepth is logged and left in place, which makes the result false.
      if (stack.size() > internal::kMaxFolderDepth) {
        LogTooDeep(path);
        ok = false;
        continue;
      }
      enter(path);  // frame is not used after this
    } else if (entry.attributes & attr::kDirectory) {
      ok = RemoveFolderTwice(path) && ok;
    } else {
      SetAttrU(path, 0);
      ok = fs_.DeleteFile(internal::ToLongForm(path, 0)) == 0 && ok;
    }
  }
  return ok;
}

bool FileLayer::DeleteFolderTree(TextView folder, bool remove_all, bool walk_delete) {
  const Text root = internal::StripLongPrefix(internal::WithoutTrailingBackslash(folder));
  // In walk mode the result is whether the root still exists after the pause, not what WalkDelete
  // returned.
  if (walk_delete) {
    WalkDelete(root);
    if (clock_) clock_->Sleep(kSettleMilliseconds);
    return !FolderExistsU(root);
  }
  FindOptions options;
  options.kind = FindKind::kFolders;
  options.recurse = true;
  options.include_root = true;
  options.max_files = kMaxFiles;
  options.max_folders = kMaxFolders;
  FindFiles(root, options);
  const std::vector<Text> folders = found_folders_;  // the per-folder listings reuse the lists

  bool ok = true;
  // Walking the list backwards removes children before their parents, e.g. "A\B\C" before "A\B"
  // before "A".
  for (size_t i = folders.size(); i-- > 0;) {  // parents are listed first: go deepest first
    if (folders[i] == root) continue;
    ok = DeleteFilesIn(folders[i], kMaxFilesPerFolder) && ok;
    ok = RemoveFolderTwice(folders[i]) && ok;
    ui_.PumpMessages();
  }
  ok = DeleteFilesIn(root, kMaxFolders) && ok;
  // Without remove_all the root folder is only emptied and stays.
  if (remove_all) ok = RemoveFolderTwice(root) && ok;
  ClearFound();
  return ok;
}

}  // namespace kvx::fileio
