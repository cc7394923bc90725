#include "uninstaller/remove_folders.h"

namespace kvx::uninstaller {

void RemoveEmptyFolder(UninstallSession& session, TextView folder) {
  auto& files = session.context.files;
  if (!files.FolderExistsU(folder) || !session.safety.MayRemove(folder)) return;
  RemoveFolderIfEmpty(session.context, folder);
}

void RemoveCreatedFolders(UninstallSession& session) {
  for (const Text& folder : session.data.created_folders) RemoveEmptyFolder(session, folder);
}

void RemoveProgramFolders(UninstallSession& session) {
  if (session.data.remove_program_folder) RemoveEmptyFolder(session, session.data.installed_path);
  for (const Text& folder : session.data.parent_folders) RemoveEmptyFolder(session, folder);
}

}  // namespace kvx::uninstaller
