// The old uninstaller restores its overwrite backups but may leave their
// folders behind; after an upgrade they are only clutter in the old folder.
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

void RemoveFolderQuietly(EngineContext& context, const Text& folder) {
  context.files.SetAttrU(folder, platform::file_attribute::kNormal);
  try {
    context.files.RmDir(folder);
  } catch (const FileError&) {
  }
}

void RemoveBackupSet(EngineContext& context, const Text& set_folder) {
  context.log.LogLine(u"");
  context.log.LogEvent(u"Old version affected OverwriteFileBackups folder found left-behind: " +
                       set_folder);
  const std::vector<Text> files = ListMatching(context, set_folder, u"*.*", true, false);
  if (!files.empty()) {
    context.log.LogEvent(
        u"Removing all files in affected OverwriteFileBackups folder and then removing the folder");
  }
  for (auto file = files.rbegin(); file != files.rend(); ++file) DeleteQuietly(context, *file);
  // Emptied subfolders go too, deepest first, or the set's folder could not.
  const std::vector<Text> left = ListMatching(context, set_folder, u"*.*", true, true);
  for (auto folder = left.rbegin(); folder != left.rend(); ++folder) {
    RemoveFolderQuietly(context, *folder);
  }
  RemoveFolderQuietly(context, set_folder);
}

bool HoldsAnything(EngineContext& context, const Text& folder) {
  return !ListMatching(context, folder, u"*.*", false, true).empty();
}

bool IsSetNumber(const Text& text) {
  if (text.empty()) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Only numbers name backup sets; anything else in the data is not a folder to delete.
std::vector<Text> SplitNumbers(const Text& joined) {
  std::vector<Text> numbers;
  for (size_t start = 0; start <= joined.size();) {
    size_t comma = joined.find(u',', start);
    if (comma == Text::npos) comma = joined.size();
    const Text number = text::Trim(TextView(joined).substr(start, comma - start));
    if (IsSetNumber(number)) numbers.push_back(number);
    start = comma + 1;
  }
  return numbers;
}

}  // namespace

}  // namespace kvx::install::upgrade

namespace kvx::install {

void RemoveLeftBehindBackups(EngineContext& context) {
  using namespace upgrade;
  const Text backups = context.settings.OldFolder + u"\\OverwriteFileBackups";
  for (const auto& number : SplitNumbers(context.upgrade.OvFolderNumbers)) {
    const Text set_folder = backups + u"\\" + number;
    if (context.files.FolderExistsU(set_folder)) RemoveBackupSet(context, set_folder);
  }
  if (!context.files.FolderExistsU(backups) || HoldsAnything(context, backups)) return;
  context.log.LogEvent(
      u"There are no more OverwriteFileBackups subfolders, so attemping removal of parent OFB "
      u"folder");
  context.log.LogLine(u"");
  RemoveFolderQuietly(context, backups);
  RemoveFolderQuietly(context, context.settings.OldFolder);
}

}  // namespace kvx::install
