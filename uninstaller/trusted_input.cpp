/*
 * Prepares what the elevated uninstaller reads from disk: paths are rewritten to their long names,
 * each backup set's index is parsed into BackupLine records with every line checked, and the data
 * file, indexes and set folders are tested for write access by non-administrators. Index paths are
 * expanded as they are read, and protected folders are recognised only after expansion.
 */
#include "uninstaller/trusted_input.h"

#include "fileio/access_rights.h"
#include "install/backups.h"
#include "install/installed_entries.h"
#include "uninstaller/path_rails.h"

namespace kvx::uninstaller {
namespace {

// An installed-file entry keeps its markers ("<64BIT><YESREG>") after the path.
Text ExpandEntry(platform::FileSystem& files, const Text& entry) {
  // Only the path part is expanded; the text before and after it, markers included, stays as
  // written. An entry whose path is empty or cannot be found in it comes back unchanged.
  const Text path = install::InstalledEntryPath(entry);
  const size_t at = entry.find(path);
  if (path.empty() || at == Text::npos) return entry;
  return entry.substr(0, at) + ExpandShortNames(files, path) + entry.substr(at + path.size());
}

void ExpandAll(platform::FileSystem& files, std::vector<Text>& paths) {
  for (Text& path : paths) path = ExpandShortNames(files, path);
}

bool ParseIndex(const PathSafety& safety, platform::FileSystem& files, TextView contents,
                std::vector<BackupLine>& lines, Text& problem) {
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find(u'\n', start);
    if (end == Text::npos) end = contents.size();
    TextView raw = contents.substr(start, end - start);
    start = end + 1;
    if (!raw.empty() && raw.back() == u'\r') raw.remove_suffix(1);
    const Text line = text::Trim(raw);
    if (line.empty()) continue;
    const size_t to = text::FindNoCase(line, install::kIndexSeparator);
    // The separator is matched ignoring case, and the backup name starts four characters after its
    // start. The first bad line ends parsing with false; lines already accepted stay in lines.
    if (to == Text::npos) {
      problem = u"a backup index line names no original place: " + line;
      return false;
    }
    BackupLine parsed{text::Trim(line.substr(0, to)), line.substr(to + 4), false};
    // The marker cuts the original path wherever it stands: "C:\Win\a.dll<64BIT>" becomes
    // "C:\Win\a.dll" with is_64bit set.
    if (const size_t mark = text::FindNoCase(parsed.original, u"<64BIT>"); mark != Text::npos) {
      parsed.original.resize(mark);
      parsed.is_64bit = true;
    }
    parsed.original = text::Trim(parsed.original);
    // A name with a folder in it would reach outside the set.
    if (parsed.backup.empty() || parsed.backup.find_first_of(u"\\/:*?") != Text::npos ||
        parsed.backup == u"." || parsed.backup == u"..") {
      problem = u"a backup index line names no plain backup file: " + line;
      return false;
    }
    // The rails are checked on the path as written and the protected folders only after expansion,
    // so an 8.3 form cannot hide a protected folder.
    if (!PathRailProblem(parsed.original).empty() || HasWildcard(parsed.original)) {
      problem = u"a backup index line names an unsafe path (" + PathRailProblem(parsed.original) +
                u"): " + line;
      return false;
    }
    parsed.original = ExpandShortNames(files, parsed.original);
    if (safety.IsProtectedFolder(parsed.original)) {
      problem = u"a backup index line names a protected folder: " + line;
      return false;
    }
    lines.push_back(std::move(parsed));
  }
  return true;
}

bool ReadIndex(EngineContext& context, const PathSafety& safety, const Text& index,
               std::vector<BackupLine>& lines, Text& problem) {
  Text contents;
  try {
    // A missing index, or one that cannot be read, is no refusal; the set simply restores nothing.
    if (!context.files.FileExistsU(index)) return true;
    contents = context.files.GetContents(index);
  } catch (const FileError&) {
    return true;  // nothing can be restored from it
  }
  if (!ParseIndex(safety, context.platform.files, contents, lines, problem)) {
    // The index's path is added so the reason names the file.
    problem += u" (" + index + u")";
    return false;
  }
  return true;
}

}  // namespace

Text BackupSetFolder(const UninstallData& data, TextView kind, TextView number) {
  // Example: installed path C:\App, kind OverwriteFileBackups and number 7 give
  // C:\App\OverwriteFileBackups\7.
  return data.installed_path + u"\\" + Text(kind) + u"\\" + Text(number);
}

void ExpandDataPaths(platform::FileSystem& files, UninstallData& data) {
  data.installed_path = ExpandShortNames(files, data.installed_path);
  for (Text& entry : data.files) entry = ExpandEntry(files, entry);
  ExpandAll(files, data.kept);
  ExpandAll(files, data.created_folders);
  ExpandAll(files, data.parent_folders);
}

bool ReadBackupIndexes(EngineContext& context, const PathSafety& safety, UninstallData& data,
                       Text& problem) {
  // Each entry binds a folder kind to the data file's set number and to the list that its lines
  // fill.
  const struct {
    const char16_t* kind;
    const Text& number;
    std::vector<BackupLine>& lines;
  } sets[] = {{install::kOverwriteBackupsFolder, data.overwrite_set, data.overwrite_backups},
              {install::kSystemBackupsFolder, data.system_set, data.system_backups}};
  for (const auto& set : sets) {
    // Each list is cleared first so a repeated call does not add lines twice; a set with no number
    // stays empty.
    set.lines.clear();
    if (set.number.empty()) continue;
    const Text index = BackupSetFolder(data, set.kind, set.number) + u"\\" + install::kBackupIndexName;
    // The first set that fails stops the loop, so a bad overwrite index leaves the system set
    // unread.
    if (!ReadIndex(context, safety, index, set.lines, problem)) return false;
  }
  return true;
}

Text WritableInput(platform::FileSystem& files, TextView data_path, const UninstallData& data) {
  // The data file is checked first and refused on its own; the sets follow in the same order as in
  // ReadBackupIndexes.
  if (fileio::WritableByNonAdministrators(files, data_path))
    return u"the uninstall data file can be changed by accounts that are not administrators: " +
           Text(data_path);
  for (const auto& [kind, number] : {std::pair<TextView, TextView>{install::kOverwriteBackupsFolder,
                                                                   data.overwrite_set},
                                     {install::kSystemBackupsFolder, data.system_set}}) {
    if (number.empty()) continue;
    const Text folder = BackupSetFolder(data, kind, number);
    const Text index = folder + u"\\" + install::kBackupIndexName;
    uint32_t attributes = 0;
    // A set folder that cannot be queried is skipped, as is an index or folder that does not
    // exist; the first writable path found becomes the returned reason.
    if (files.GetAttributes(folder, attributes) != 0) continue;  // no set: nothing to restore
    // The backups themselves come back into system places: their folder too.
    for (const Text& path : {index, folder}) {
      uint32_t unused = 0;
      if (files.GetAttributes(path, unused) != 0) continue;
      if (fileio::WritableByNonAdministrators(files, path))
        return u"a backup set can be changed by accounts that are not administrators: " + path;
    }
  }
  // Empty text means every input passed.
  return Text();
}

}  // namespace kvx::uninstaller
