// Folder listings: files and folders matching name patterns, optionally
// recursive, capped, parents before their contents.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

namespace attr = platform::file_attribute;

// Messages are pumped after every 100 examined entries, so the UI keeps responding during long
// scans.
constexpr size_t kPumpEvery = 100;

// Checks for a substring anywhere in the upper-cased path, so the path of any folder inside such a
// folder also matches.
bool IsSpecialFolder(TextView path) {
  const Text upper = text::ToUpper(path);
  return text::Contains(upper, u"DISTRIBUTIONS") || text::Contains(upper, u"_$BACKUPS$_");
}

// One folder being listed: its entries and the next one to look at.
struct WalkFrame {
  Text folder;
  std::vector<platform::FindEntry> entries;
  size_t next = 0;
};

class FolderWalker {
 public:
  FolderWalker(platform::FileSystem& fs, platform::Ui& ui, const FindOptions& options,
               std::vector<Text>& list, size_t limit, uint64_t& bytes,
               const std::function<void(TextView)>& too_deep)
      : fs_(fs), ui_(ui), options_(options), patterns_(options.patterns), list_(list),
        limit_(limit), bytes_(bytes), too_deep_(too_deep) {}

  bool Full() const { return list_.size() >= limit_; }

  // Depth first with an explicit stack: a subfolder's contents are listed
  // right after the subfolder itself, before its next sibling.
  void Walk(const Text& root) {
    std::vector<WalkFrame> stack;
    Enter(stack, root);
    // The walk stops as soon as the list reaches its limit, even partway through a folder.
    while (!stack.empty() && !Full()) {
      WalkFrame& frame = stack.back();
      if (frame.next == frame.entries.size()) {
        stack.pop_back();
        continue;
      }
      // The entry is copied rather than referenced, because Enter may grow the stack and
      // invalidate the frame and its entries.
      const platform::FindEntry entry = frame.entries[frame.next++];
      if (++examined_ % kPumpEvery == 0) ui_.PumpMessages();
      if (entry.name == u"." || entry.name == u"..") continue;
      // Reparse points are skipped, whether files or folders, so the walk never follows links.
      if (entry.attributes & attr::kReparsePoint) continue;
      const Text path = internal::JoinPath(frame.folder, entry.name);
      if (entry.attributes & attr::kDirectory) {
        if (options_.skip_special && IsSpecialFolder(path)) continue;
        // The stack holds the folders from the root down to this one's parent.
        if (options_.recurse && stack.size() > internal::kMaxFolderDepth) {
          too_deep_(path);
          continue;
        }
        // Folders are listed for kinds 1 and 3.
        if (options_.kind != FindKind::kFiles) list_.push_back(path);
        if (options_.recurse) Enter(stack, path);  // frame is not used after this
      } else if (options_.kind != FindKind::kFolders && patterns_.Matches(entry.name)) {
        list_.push_back(path);
        // Only matched files add to the byte total.
        bytes_ += entry.size;
      }
    }
  }

 private:
  void Enter(std::vector<WalkFrame>& stack, const Text& folder) {
    WalkFrame frame{folder, {}, 0};
    // A folder that cannot be listed becomes an empty frame, so the walk simply moves past it.
    if (fs_.Find(internal::ToLongForm(internal::JoinPath(folder, u"*"), 0), frame.entries) != 0)
      frame.entries.clear();
    stack.push_back(std::move(frame));
  }

  platform::FileSystem& fs_;
  platform::Ui& ui_;
  const FindOptions& options_;
  internal::NamePatterns patterns_;
  std::vector<Text>& list_;
  size_t limit_;
  uint64_t& bytes_;
  const std::function<void(TextView)>& too_deep_;
  size_t examined_ = 0;
};

}  // namespace

void FileLayer::LogTooDeep(TextView folder) {
  LogEvent(u"ERROR: Folder more than " + text::FromUInt(internal::kMaxFolderDepth) +
           u" levels deep, not entered: " + Text(folder));
}

void FileLayer::FindFiles(TextView folder, const FindOptions& options) {
  const bool folders = options.kind == FindKind::kFolders;
  // Only one list is filled: found_folders_ for kFolders, and found_files_ otherwise, which for
  // kFilesAndFolders takes both.
  std::vector<Text>& list = folders ? found_folders_ : found_files_;
  // Without append, both lists and the byte total start empty.
  if (!options.append) ClearFound();
  const size_t limit =
      folders || !options.recurse ? options.max_folders : options.max_files;
  // An appended list already at the limit is cut to the limit, and nothing is searched.
  if (list.size() >= limit) {
    list.resize(limit);
    return;
  }
  // The root is kept without a trailing backslash or long prefix. Enter adds the long prefix for
  // each Find.
  const Text root = internal::StripLongPrefix(internal::WithoutTrailingBackslash(folder));
  const std::function<void(TextView)> too_deep = [this](TextView path) { LogTooDeep(path); };
  FolderWalker walker(fs_, ui_, options, list, limit, found_bytes_, too_deep);
  walker.Walk(root);
  // The root goes in last, after its contents, and only if there is still room.
  if (options.include_root && !walker.Full()) list.push_back(root);
}

void FileLayer::ClearFound() {
  found_files_.clear();
  found_folders_.clear();
  found_bytes_ = 0;
}

}  // namespace kvx::fileio
