// RollbackInstall: the nine steps that undo an unfinished install.
#include "install/rollback.h"

#include <exception>

#include "checks/redirection.h"
#include "install/backups.h"
#include "install/install_journal.h"
#include "install/font_install.h"
#include "install/installed_entries.h"
#include "install/shared_dll_count.h"
#include "install/upgrade_hand_over.h"
#include "install/upgrade_reversal.h"
#include "log/install_log.h"
#include "core/run_end.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

template <typename Step>
void IgnoringErrors(Step step) {
  try {
    step();
  } catch (const std::exception&) {
    // The rollback goes on whatever one change does.
  }
}

struct InstalledEntry {
  bool is_library = false;  // DLL or OCX: shared-counted, maybe registered
  InstalledLibrary library;
};

InstalledEntry ParseEntry(TextView entry) {
  const bool is_library =
      text::ContainsNoCase(entry, u".DLL") || text::ContainsNoCase(entry, u".OCX");
  if (!is_library) return {false, {Text(entry)}};
  return {true, ParseInstalledLibrary(entry)};
}

// A DLL goes only when no other program counts it any more. Without a counter
// to ask, it may be shared, so it stays.
void RemoveLibrary(EngineContext& context, const InstalledLibrary& entry) {
  const RollbackHooks& undo = context.records.Undo;
  if (!undo.ReleaseSharedDll) return;
  const Text path = SharedDllCountPathFor(context, entry.path, entry.is_64bit);
  if (undo.ReleaseSharedDll(context, path, entry.is_64bit) != 2) return;
  const checks::RedirectionForFile redirection(context, entry.is_64bit);
  // Under the wrong redirection the path names the other system folder's file.
  if (redirection.failed()) return;
  context.files.SetAttrU(path, 0);
  if (entry.unregister && undo.Unregister) undo.Unregister(context, path, entry.is_64bit);
  context.files.Kill(path);
}

void RemoveInstalledFiles(EngineContext& context) {
  const auto& installed = context.records.InstalledFiles;
  for (auto entry = installed.rbegin(); entry != installed.rend(); ++entry) {
    IgnoringErrors([&] {
      const InstalledEntry parsed = ParseEntry(*entry);
      if (parsed.is_library) return RemoveLibrary(context, parsed.library);
      context.files.SetAttrU(parsed.library.path, 0);
      context.files.Kill(parsed.library.path);
    });
  }
}

void RemovePlacedUninstaller(EngineContext& context) {
  const InstallRecords& records = context.records;
  if (!records.UninstallerPlaced || records.UninstallerPath.empty()) return;
  context.files.SetAttrU(records.UninstallerPath, 0);
  context.files.Kill(records.UninstallerPath);
}

void RemoveCreatedFolders(EngineContext& context) {
  const auto& created = context.records.CreatedFolders;
  for (auto folder = created.rbegin(); folder != created.rend(); ++folder) {
    IgnoringErrors([&] {
      context.files.SetAttrU(*folder, 0);
      context.files.RmDir(*folder);
    });
  }
}

void RemoveCreatedProgramFolder(EngineContext& context) {
  const Text& folder = context.folders.ProgramFolder;
  if (!context.records.WizardCreatedProgramFolder || folder.empty()) return;
  context.files.Kill(folder + u"\\*.*");
  context.files.RmDir(folder);
}

void ReverseUpgradeHandOver(EngineContext& context) {
  const Text folder = context.folders.TempFolder + u"\\" + kUpgradeTempFolder;
  if (context.folders.TempFolder.empty() || !context.files.FolderExistsU(folder)) return;
  if (!UpgradeDataBelongsToThisProgram(context, folder)) return;
  if (PlaceUpgradeFiles(context, folder, true)) return;
  ShowMessage(
      context, kUpgradeDataNotReversedMessage + folder +
                   u". Inside that folder are numbered files - consult the 'upgfilelist.dat' file "
                   u"(Open in Notepad) in the folder to determine the original filename/location "
                   u"of the file(s) and manually restore to avoid losing data!");
}

}  // namespace

void UndoRecordedFileChanges(EngineContext& context) {
  RemoveInstalledFiles(context);
  IgnoringErrors([&] { RemovePlacedUninstaller(context); });
  IgnoringErrors([&] { RemoveInstalledFontValues(context); });
  RemoveCreatedFolders(context);
  IgnoringErrors([&] { RestoreOverwrittenFiles(context); });
  // After the installed files: a replaced system file whose count reached
  // zero went with them, and its original takes its place again.
  IgnoringErrors([&] { RestoreReplacedSystemFiles(context); });
  IgnoringErrors([&] { RemoveCreatedProgramFolder(context); });
}

void RollbackInstall(EngineContext& context) {
  InstallRecords& records = context.records;
  if (records.RolledBack) return;
  records.RolledBack = true;
  // Copies made ahead and not yet recorded are not part of the install.
  context.files.AbandonNewFileCopies();
  UndoRecordedFileChanges(context);
  IgnoringErrors([&] { log::DeleteRunTempFiles(context); });
  IgnoringErrors([&] { ReverseUpgradeHandOver(context); });
  records.InUseFolderNumber = 0;
  if (records.Undo.RemoveRestorePoint) {
    IgnoringErrors([&] { records.Undo.RemoveRestorePoint(context); });
  }
  // Registry changes are not undone here: their journal stays, and the next
  // start of the engine undoes them before anything else.
  if (!records.RegistryStatementsBegun) {
    IgnoringErrors([&] { RemoveInstallJournal(context); });
  }
}

}  // namespace kvx::install
