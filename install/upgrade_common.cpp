/*
 * Shared helpers for the upgrade hand-over: builders for the upgrade temp folder and numbered copy
 * paths, queries and bulk updates over the upgrade items' modes, and file helpers. Line reading
 * and writing go through the uninstall data line format. MoveKeepingSource renames within one
 * volume and otherwise copies, checks the copy's size and removes the source only once the copy is
 * confirmed. ListMatching returns the search results and clears them, so each call starts from an
 * empty result list.
 */
#include "install/uninstall_data_internal.h"
#include "install/upgrade_internal.h"

namespace kvx::install {

Text UpgradeTempFolderPath(const EngineContext& context) {
  return context.folders.TempFolder + u"\\KVXUpgradeTemp";
}

Text AffectedCopyPath(const EngineContext& context, size_t number, TextView extension) {
  return context.folders.TempFolder + u"\\kvxun-aff-" + text::FromUInt(number) + Text(extension);
}

bool CarriedViaTempFolder(const definition::UpgradeFileItem& item) {
  // Modes 0 and 2 both mean the item travels through the temp folder.
  return item.mode == kUpgradeViaTempFolder || item.mode == kUpgradeForcedTempFolder;
}

bool AnyCarriedViaTempFolder(const EngineContext& context) {
  for (const auto& item : context.items.upgrade_files) {
    if (CarriedViaTempFolder(item)) return true;
  }
  return false;
}

bool AnyWithMode(const EngineContext& context, int16_t mode) {
  for (const auto& item : context.items.upgrade_files) {
    if (item.mode == mode) return true;
  }
  return false;
}

void SetAllModes(EngineContext& context, int16_t mode) {
  // Overwrites every item's mode, whatever each had before.
  for (auto& item : context.items.upgrade_files) item.mode = mode;
}

}  // namespace kvx::install

namespace kvx::install::upgrade {
namespace {

// "C:" for a drive path, "\\server\share" for a network path.
Text VolumeOf(TextView path) {
  // Examples: "c:\x" gives "C:", "\\srv\share\dir" gives "\\SRV\SHARE", "\\srv" gives "\\SRV"; a
  // relative path gives an empty result.
  if (path.size() >= 2 && path[1] == u':') return text::ToUpper(path.substr(0, 2));
  if (!path.starts_with(u"\\\\")) return Text();
  const size_t server_end = path.find(u'\\', 2);
  if (server_end == TextView::npos) return text::ToUpper(path);
  const size_t share_end = path.find(u'\\', server_end + 1);
  return text::ToUpper(path.substr(0, share_end));
}

}  // namespace

bool IsRecursive(TextView source) { return text::ContainsNoCase(source, kRecursiveMarker); }

Text WithoutRecursive(TextView source) {
  const size_t at = text::FindNoCase(source, kRecursiveMarker);
  // Everything from the marker onward is dropped; without the marker the text is returned whole.
  return Text(at == TextView::npos ? source : source.substr(0, at));
}

std::vector<Text> ReadLines(EngineContext& context, TextView path, fileio::TextEncoding* encoding) {
  return uninstall_data::ReadTextLines(context, path, encoding);
}

void WriteLines(EngineContext& context, TextView path, const std::vector<Text>& lines,
                fileio::TextEncoding encoding) {
  context.files.WriteTextFile(path, uninstall_data::JoinLines(lines), static_cast<int>(encoding),
                              true);
}

void DeleteQuietly(EngineContext& context, TextView path) {
  // The attributes are reset first so that a read-only file can still be deleted.
  context.files.SetAttrU(path, platform::file_attribute::kNormal);
  context.files.DeleteQuietly(path);
}

void MoveKeepingSource(EngineContext& context, TextView source, TextView target) {
  auto& files = context.files;
  const Text from(source), to(target);
  // A plain rename is tried only when both paths lie on the same known volume; different volumes,
  // relative paths or a failed rename fall through to copying.
  if (!VolumeOf(from).empty() && VolumeOf(from) == VolumeOf(to) &&
      files.UniMoveFile(from, to, false, false)) {
    return;
  }
  const int64_t size = files.FileLenU(from);
  files.FileCopyU(from, to, true);
  // A negative length means the source's size could not be read; then, as on a size mismatch, the
  // partial copy is deleted and the source kept.
  if (size < 0 || files.FileLenU(to) != size) {
    DeleteQuietly(context, to);
    throw FileError(kGeneralFileError, u"NameU function",
                    u"The copy's size does not match its source; the source was kept.");
  }
  // The source is removed only after the copy's size has been confirmed.
  files.SetAttrU(from, platform::file_attribute::kNormal);
  files.Kill(from);
}

std::vector<Text> ListMatching(EngineContext& context, TextView folder, TextView pattern,
                               bool recursive, bool with_folders) {
  fileio::FindOptions options;
  options.patterns = Text(pattern);
  options.kind = with_folders ? fileio::FindKind::kFilesAndFolders : fileio::FindKind::kFiles;
  options.recurse = recursive;
  // The caps bound how many files and folders one search can return.
  options.max_files = kMaxListedFiles;
  options.max_folders = kMaxListedFolders;
  context.files.FindFiles(folder, options);
  std::vector<Text> found = context.files.FoundFiles();
  // The results are cleared after being taken so that the next search does not inherit them.
  context.files.ClearFound();
  return found;
}

}  // namespace kvx::install::upgrade
