// The temp method's first half: the items that cannot stay where they are go
// into the upgrade temp folder as numbered files, listed in "upgfilelist.dat"
// with their new target and the place they came from. An original is removed
// only once its copy is complete, so a failure never costs a file.
#include <algorithm>

#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

class TempFolderCarrier {
 public:
  TempFolderCarrier(EngineContext& context, const Text& folder)
      : context_(context), folder_(folder), old_lines_(context) {}
  ~TempFolderCarrier() {
    if (slot_ == 0) return;
    try {
      context_.files.CloseU(slot_);
    } catch (const FileError&) {
    }
  }

  void OpenList();
  void CarryItem(UpgradeFileItem& item);

 private:
  void Log(TextView message) { context_.log.LogEvent(message); }
  bool Copies() const {
    return context_.settings.UPGRADELEAVEOLD || context_.settings.UPGRADEFORCECOPY;
  }
  bool RemovesOriginals() const {
    return !context_.settings.UPGRADELEAVEOLD && context_.settings.UPGRADEFORCECOPY;
  }
  void CarrySingle(const Text& source, const Text& target);
  void CarryGroup(const UpgradeFileItem& item);
  void RemoveGroupOriginals(const std::vector<Text>& listed, const Text& source_folder);
  bool CarryFile(const Text& path, const Text& target);  // true when the copy is complete
  bool TransferTo(const Text& path, const Text& carried);

  EngineContext& context_;
  Text folder_;
  OldUninstallLines old_lines_;
  int slot_ = 0;
  size_t count_ = 0;            // numbered files in the folder
  std::vector<Text> complete_;  // originals whose carried copy is complete
};

// A second call (for items that fell back to the temp method later) goes on
// with the list and the numbering of the first.
void TempFolderCarrier::OpenList() {
  auto& files = context_.files;
  const Text list = folder_ + u"\\" + kFileListName;
  if (files.FileExistsU(list)) {
    count_ = ReadLines(context_, list).size();
    count_ = count_ > 0 ? count_ - 1 : 0;
    slot_ = files.FreeFileU();
    files.OpenForAppend(list, slot_);
    return;
  }
  const int encoding = static_cast<int>(files.DefaultTextEncoding());
  slot_ = files.FreeFileU();
  files.OpenForOutput(list, slot_, encoding, true);
  files.PrintU(slot_, context_.settings.NAME + context_.settings.VERSION);
  Log(u"Note: No upgrade errors will be shown here - any errors will be shown in the Postcopy "
      u"Upgrade processing section below");
}

void TempFolderCarrier::CarryItem(UpgradeFileItem& item) {
  if (item.source.empty() && item.target.empty()) return;  // carried by an earlier call
  Log(u"UpgradeProcess: " + item.source + u"<TO>" + item.target);
  if (!CarriedViaTempFolder(item)) {
    Log(u"Upgrade item already processed via kvxun. No copying will occur.");
    return;
  }
  if (text::Contains(item.source, u"*.")) {
    CarryGroup(item);
  } else {
    CarrySingle(item.source, item.target);
  }
  item.source.clear();
  item.target.clear();
}

void TempFolderCarrier::CarrySingle(const Text& source, const Text& target) {
  if (!context_.files.FileExistsU(source)) {
    Log(u"The following file does not exist and will not be upgraded: " + source);
    return;
  }
  const bool complete = CarryFile(source, target);
  if (!RemovesOriginals()) return;
  if (!complete) {
    Log(u"Original file kept because its copy is not complete: " + source);
    return;
  }
  Log(u"Removing original file: " + source);
  DeleteQuietly(context_, source);
}

void TempFolderCarrier::CarryGroup(const UpgradeFileItem& item) {
  const Text source = WithoutRecursive(item.source);
  const Text source_folder = FolderOf(source), target_folder = FolderOf(item.target);
  const bool recursive = IsRecursive(item.source);
  const std::vector<Text> listed =
      ListMatching(context_, source_folder, LastComponentOf(source), recursive, recursive);
  if (listed.empty()) {
    Log(u"No files exist for the following item and will not be upgraded: " + item.source);
    return;
  }
  for (const auto& path : listed) {
    if (context_.files.FolderExistsU(path)) continue;
    CarryFile(path, target_folder + path.substr(source_folder.size()));
  }
  if (!context_.settings.UPGRADELEAVEOLD) RemoveGroupOriginals(listed, source_folder);
}

// Deepest first; a folder goes only when it is empty, a file only when its
// copy is complete.
void TempFolderCarrier::RemoveGroupOriginals(const std::vector<Text>& listed,
                                             const Text& source_folder) {
  auto& files = context_.files;
  for (auto path = listed.rbegin(); path != listed.rend(); ++path) {
    const bool is_folder = files.FolderExistsU(*path);
    if (!is_folder && !RemovesOriginals()) continue;
    if (!is_folder && std::find(complete_.begin(), complete_.end(), *path) == complete_.end()) {
      Log(u"Original file kept because its copy is not complete: " + *path);
      continue;
    }
    Log((RemovesOriginals() ? u"Removing original file/folder: " : u"Removing original folder: ") +
        *path);
    files.SetAttrU(*path, platform::file_attribute::kNormal);
    try {
      if (is_folder) {
        files.RmDir(*path);
      } else {
        files.Kill(*path);
      }
    } catch (const FileError&) {
    }
  }
  Log(u"Removing original folder: " + source_folder);
  try {
    files.RmDir(source_folder);
  } catch (const FileError&) {
  }
}

bool TempFolderCarrier::CarryFile(const Text& path, const Text& target) {
  const Text carried = folder_ + u"\\" + text::FromUInt(++count_) + u".dat";
  const bool complete = TransferTo(path, carried);
  Text line = carried + u"<TO>" + target + u"<ORIGSOURCE>" + path;
  Text kept_line;
  if (old_lines_.Covers(path, kept_line)) line += u"<ORIGREM>" + kept_line;
  context_.files.PrintU(slot_, line);
  if (complete) complete_.push_back(path);
  return complete;
}

// True when the carried copy holds the whole file (after a move, the
// original is then gone).
bool TempFolderCarrier::TransferTo(const Text& path, const Text& carried) {
  auto& files = context_.files;
  const int64_t size = files.FileLenU(path);
  // An incomplete copy is not left behind: placing it later would replace the original.
  auto copy = [&] {
    bool complete = false;
    try {
      fileio::CopyOptions plain;
      complete = files.BestFileCopy(path, carried, plain) && files.FileLenU(carried) == size;
    } catch (const FileError&) {
    }
    if (!complete) DeleteQuietly(context_, carried);
    return complete;
  };
  if (Copies()) {
    Log(u"UpgradeCopy: " + path + u"<TO>" + carried);
    if (copy()) return true;
    Log(u"Error: The copy attempt failed on the above item.");
    return false;
  }
  Log(u"UpgradeMove: " + path + u"<TO>" + carried);
  try {
    MoveKeepingSource(context_, path, carried);
    return true;
  } catch (const FileError&) {
  }
  if (copy()) return true;
  Log(u"Error: The move & copy attempts both failed on the above item.");
  return false;
}

}  // namespace

}  // namespace kvx::install::upgrade

namespace kvx::install {

void CopyUpgradeFilesToTemp(EngineContext& context, const Text& folder) {
  if (!AnyCarriedViaTempFolder(context)) {
    context.log.LogEvent(
        u"All upgrade file processing was seemingly handled already via kvxun method and no "
        u"upgrade files will be copied.");
    return;
  }
  upgrade::TempFolderCarrier carrier(context, folder);
  carrier.OpenList();
  for (auto& item : context.items.upgrade_files) carrier.CarryItem(item);
}

}  // namespace kvx::install
