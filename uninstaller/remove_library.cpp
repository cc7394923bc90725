// Shared DLLs and OCX controls of the files section.
#include "checks/redirection.h"
#include "install/installed_entries.h"
#include "install/self_registration.h"
#include "install/shared_dll_count.h"
#include "uninstaller/remove_files.h"

namespace kvx::uninstaller {

void RemoveLibrary(UninstallSession& session, TextView entry) {
  EngineContext& context = session.context;
  install::InstalledLibrary library = install::ParseInstalledLibrary(entry);
  library.path = install::SharedDllCountPathFor(context, library.path, library.is_64bit);
  if (session.IsKept(library.path)) return;
  const int count = install::UpdateSharedDllCount(context, library.path, library.is_64bit,
                                                  install::kRemoveReference, false);
  if (count != install::kCountReachedZero) {
    session.Log(u" - Shared file stays, other programs still use it: " + library.path);
    return;
  }
  const checks::RedirectionForFile native(context, library.is_64bit);
  if (native.failed()) return session.Failed(library.path);
  if (!session.safety.MayRemove(library.path) || !context.files.FileExistsU(library.path)) return;
  if (library.unregister) {
    library.is_64bit ? install::SelfUnregister64(context, library.path)
                     : install::SelfUnregister32(context, library.path);
  }
  DeleteListedFile(session, library.path);
}

}  // namespace kvx::uninstaller
