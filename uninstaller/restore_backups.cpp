#include "uninstaller/restore_backups.h"

#include <vector>

#include "checks/redirection.h"
#include "install/backups.h"

namespace kvx::uninstaller {
namespace {

struct BackupLine {
  Text backup;    // the file's name in the set folder
  Text original;  // where it came from
  bool is_64bit = false;
};

std::vector<BackupLine> ReadIndex(UninstallSession& session, const Text& index) {
  std::vector<BackupLine> lines;
  Text contents;
  try {
    contents = session.context.files.GetContents(index);
  } catch (const FileError&) {
    return lines;
  }
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find(u'\n', start);
    if (end == Text::npos) end = contents.size();
    TextView raw = TextView(contents).substr(start, end - start);
    if (!raw.empty() && raw.back() == u'\r') raw.remove_suffix(1);
    const Text line = text::Trim(raw);
    start = end + 1;
    const size_t to = text::FindNoCase(line, install::kIndexSeparator);
    if (to == Text::npos) continue;
    BackupLine parsed{line.substr(0, to), line.substr(to + 4), false};
    if (const size_t mark = text::FindNoCase(parsed.original, u"<64BIT>"); mark != Text::npos) {
      parsed.original.resize(mark);
      parsed.is_64bit = true;
    }
    parsed.original = text::Trim(parsed.original);
    // A name with a folder in it would reach outside the set.
    if (parsed.backup.empty() || parsed.backup.find_first_of(u"\\/:") != Text::npos) continue;
    if (!IsFullPath(parsed.original)) continue;
    lines.push_back(std::move(parsed));
  }
  return lines;
}

bool PutBack(UninstallSession& session, const Text& backup, const Text& original) {
  auto& files = session.context.files;
  if (session.safety.ThroughLink(original)) return false;
  fileio::CopyOptions plain_copy;
  try {
    if (files.FileExistsU(original)) files.SetAttrU(original, 0);
    return files.BestFileCopy(backup, original, plain_copy);
  } catch (const FileError&) {
    return false;
  }
}

void RemoveSet(UninstallSession& session, const Text& parent, const Text& folder) {
  auto& files = session.context.files;
  try {
    files.SetAttrU(folder + u"\\" + install::kBackupIndexName, 0);
    files.Kill(folder + u"\\" + install::kBackupIndexName);
  } catch (const FileError&) {
  }
  RemoveFolderIfEmpty(session.context, folder);
  RemoveFolderIfEmpty(session.context, parent);  // only when no other set is left in it
}

void DeleteBackup(UninstallSession& session, const Text& path) {
  try {
    session.context.files.SetAttrU(path, 0);
    session.context.files.Kill(path);
  } catch (const FileError&) {
  }
}

template <typename Restore>
void RestoreSet(UninstallSession& session, TextView kind, TextView number, Restore restore) {
  if (number.empty()) return;
  const Text parent = session.data.installed_path + u"\\" + Text(kind);
  const Text folder = parent + u"\\" + Text(number);
  if (!session.context.files.FolderExistsU(folder)) return;
  bool all_done = true;
  for (const BackupLine& line : ReadIndex(session, folder + u"\\" + install::kBackupIndexName)) {
    const Text backup = folder + u"\\" + line.backup;
    if (!session.context.files.FileExistsU(backup)) continue;
    if (restore(line, backup)) {
      DeleteBackup(session, backup);
    } else {
      all_done = false;
      session.Failed(line.original);
    }
    session.Step();
  }
  if (all_done) RemoveSet(session, parent, folder);
}

}  // namespace

void RestoreOverwriteSet(UninstallSession& session) {
  RestoreSet(session, install::kOverwriteBackupsFolder, session.data.overwrite_set,
             [&](const BackupLine& line, const Text& backup) {
               return PutBack(session, backup, line.original);
             });
}

// A system file comes back only when the newer one is gone, that is when its
// shared count reached zero and the files step deleted it; while another
// program counts on the newer file, the older backup is dropped.
void RestoreSystemSet(UninstallSession& session) {
  EngineContext& context = session.context;
  RestoreSet(session, install::kSystemBackupsFolder, session.data.system_set,
             [&](const BackupLine& line, const Text& backup) {
               const bool native = line.is_64bit && context.system.Is64BitWindows &&
                                   !context.system.RedirectionOff;
               if (native && !checks::DisableFileSystemRedirection(context)) return false;
               bool done = true;
               if (!context.files.FileExistsU(line.original)) {
                 // The backup is read from the program folder, which redirection leaves alone.
                 done = PutBack(session, backup, line.original);
               } else {
                 session.Log(u" - A newer system file is still in use, backup not restored: " +
                             line.original);
               }
               if (native) checks::RevertFileSystemRedirection(context);
               return done;
             });
}

}  // namespace kvx::uninstaller
