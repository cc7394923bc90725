#include "uninstaller/restore_backups.h"

#include <vector>

#include "checks/redirection.h"
#include "install/backups.h"

namespace kvx::uninstaller {
namespace {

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

// The index lines were read and checked before anything changed.
template <typename Restore>
void RestoreSet(UninstallSession& session, TextView kind, TextView number,
                const std::vector<BackupLine>& lines, Restore restore) {
  if (number.empty()) return;
  const Text parent = session.data.installed_path + u"\\" + Text(kind);
  const Text folder = parent + u"\\" + Text(number);
  if (!session.context.files.FolderExistsU(folder)) return;
  bool all_done = true;
  for (const BackupLine& line : lines) {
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
             session.data.overwrite_backups,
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
             session.data.system_backups,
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
