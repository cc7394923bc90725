// The file phase within the sequence, and what follows when it refuses the
// chosen folder: the run goes back to the folder choice instead of ending.
#include "install/file_phase.h"
#include "install/file_undo_hooks.h"
#include "install/install_sequence_internal.h"
#include "install/registry_access.h"
#include "install/uninstall_data.h"

namespace kvx::install::sequence {
namespace {

// The file phase has rolled back and reported; what is left is to leave no
// file open and no trace of this attempt behind.
void AbandonFolder(EngineContext& context) {
  auto& s = context.settings;
  s.FileCopyAborted = false;
  context.files.CloseU(fileio::kAllSlots);
  context.log.CloseInstallLog();
  if (s.RunMode == RunMode::kInteractive) context.log.DiscardInstallLog();
  if (!s.UninstallerTempCopy.empty()) {
    try {
      context.files.Kill(s.UninstallerTempCopy);
    } catch (const FileError&) {
    }
  }
  s.InstallContinues = false;
  s.InstallInProgress = false;
  // The rollback has used the records; the next attempt, after the user chose
  // again, must neither list this attempt's changes in its uninstall data nor
  // find its rollback already done.
  context.records = InstallRecords{};
}

}  // namespace

bool CopyFilesPhase(EngineContext& context) {
  SeedUninstallRecords(context);
  SetFileUndoHooks(context);
  context.log.LogEvent(u"BEGIN Copying Files");
  InstallFiles(context);
  context.files.ClearFound();
  SetInstallRegistryView(context);
  if (Is64BitInstall(context)) EnableRedirectionLogged(context);
  if (context.settings.FileCopyAborted) {
    AbandonFolder(context);
    return false;
  }
  context.log.LogEvent(u"END Copying Files");
  context.log.LogLine(u"");
  if (Is64BitInstall(context)) {
    DisableRedirectionLogged(context, u"DISABLE 64-BIT File Redirection (again)");
  }
  return true;
}

}  // namespace kvx::install::sequence
