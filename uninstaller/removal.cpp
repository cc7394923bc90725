#include "uninstaller/removal.h"

#include "install/installed_entries.h"
#include "uninstaller/remove_files.h"
#include "uninstaller/remove_folders.h"
#include "uninstaller/restore_backups.h"
#include "uninstaller/run_programs.h"
#include "uninstaller/scheduled_tasks_undo.h"
#include "uninstaller/undo_registry.h"
#include "uninstaller/undo_security.h"

namespace kvx::uninstaller {

// Judged on the paths as their short names expanded to: the rails again,
// then the protected places.
Text HostileLine(const UninstallData& data, const PathSafety& safety) {
  for (const Text& entry : data.files) {
    const Text path = install::InstalledEntryPath(entry);
    const Text target = HasWildcard(path) ? FolderOf(path) : path;
    if (!IsFullPath(path) || safety.IsProtectedFolder(target)) return entry;
  }
  for (const auto* list : {&data.created_folders, &data.parent_folders}) {
    for (const Text& folder : *list)
      if (!IsFullPath(folder) || safety.IsProtectedFolder(folder)) return folder;
  }
  if (!IsFullPath(data.installed_path) || safety.IsProtectedFolder(data.installed_path))
    return data.installed_path;
  return Text();
}

size_t RemovalSteps(const UninstallData& data) {
  return data.run_programs.size() + data.files.size() + 2;
}

// Order and its reasons (uninstaller/README.md): programs first, then the
// rights and permissions the install changed, then files,
// then the backups that the removed files had replaced, then the registry,
// then folders, which can only go once empty.
bool RunRemoval(UninstallSession& session, TextView data_path, const RemovalOptions& options) {
  UndoScheduledTasks(session);
  RunUninstallPrograms(session);
  UndoSecurityChanges(session);
  RemoveListedFiles(session);
  RestoreOverwriteSet(session);
  RestoreSystemSet(session);
  if (!options.keep_registry) UndoRegistry(session);
  RemoveCreatedFolders(session);
  if (session.failures != 0) return false;
  auto& files = session.context.files;
  try {
    files.SetAttrU(data_path, 0);
    if (!files.Kill(data_path)) session.Failed(data_path);
  } catch (const FileError&) {
    session.Failed(data_path);
  }
  RemoveProgramFolders(session);
  if (!options.no_shell_refresh) session.context.platform.shell.NotifyAssociationsChanged();
  session.Step();
  return session.failures == 0;
}

}  // namespace kvx::uninstaller
