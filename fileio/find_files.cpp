// Folder listings: files and folders matching name patterns, optionally
// recursive, capped, parents before their contents.
#include "fileio/file_layer.h"
#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

namespace attr = platform::file_attribute;

constexpr size_t kPumpEvery = 100;

bool IsSpecialFolder(TextView path) {
  const Text upper = text::ToUpper(path);
  return text::Contains(upper, u"DISTRIBUTIONS") || text::Contains(upper, u"_$BACKUPS$_");
}

class FolderWalker {
 public:
  FolderWalker(platform::FileSystem& fs, platform::Ui& ui, const FindOptions& options,
               std::vector<Text>& list, size_t limit, uint64_t& bytes)
      : fs_(fs), ui_(ui), options_(options), patterns_(options.patterns), list_(list),
        limit_(limit), bytes_(bytes) {}

  bool Full() const { return list_.size() >= limit_; }

  void Walk(const Text& folder) {
    std::vector<platform::FindEntry> entries;
    if (fs_.Find(internal::ToLongForm(internal::JoinPath(folder, u"*"), 0), entries) != 0) return;
    for (const platform::FindEntry& entry : entries) {
      if (Full()) return;
      if (++examined_ % kPumpEvery == 0) ui_.PumpMessages();
      if (entry.name == u"." || entry.name == u"..") continue;
      if (entry.attributes & attr::kReparsePoint) continue;
      const Text path = internal::JoinPath(folder, entry.name);
      if (entry.attributes & attr::kDirectory) {
        if (options_.skip_special && IsSpecialFolder(path)) continue;
        if (options_.kind != FindKind::kFiles) list_.push_back(path);
        if (options_.recurse) Walk(path);
      } else if (options_.kind != FindKind::kFolders && patterns_.Matches(entry.name)) {
        list_.push_back(path);
        bytes_ += entry.size;
      }
    }
  }

 private:
  platform::FileSystem& fs_;
  platform::Ui& ui_;
  const FindOptions& options_;
  internal::NamePatterns patterns_;
  std::vector<Text>& list_;
  size_t limit_;
  uint64_t& bytes_;
  size_t examined_ = 0;
};

}  // namespace

void FileLayer::FindFiles(TextView folder, const FindOptions& options) {
  const bool folders = options.kind == FindKind::kFolders;
  std::vector<Text>& list = folders ? found_folders_ : found_files_;
  if (!options.append) ClearFound();
  const size_t limit =
      folders || !options.recurse ? options.max_folders : options.max_files;
  if (list.size() >= limit) {
    list.resize(limit);
    return;
  }
  const Text root = internal::StripLongPrefix(internal::WithoutTrailingBackslash(folder));
  FolderWalker walker(fs_, ui_, options, list, limit, found_bytes_);
  walker.Walk(root);
  if (options.include_root && !walker.Full()) list.push_back(root);
}

void FileLayer::ClearFound() {
  found_files_.clear();
  found_folders_.clear();
  found_bytes_ = 0;
}

}  // namespace kvx::fileio
