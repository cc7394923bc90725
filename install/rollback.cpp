// RollbackInstall: the nine steps that undo an unfinished install.
#include "install/rollback.h"

#include <exception>

#include "checks/redirection.h"
#include "install/backups.h"
#include "install/upgrade_reversal.h"
#include "log/install_log.h"
#include "startup/end_setup.h"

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
  Text path;
  bool is_library = false;  // DLL or OCX: shared-counted, maybe registered
  bool is_64bit = false;
  bool unregister = true;
};

InstalledEntry ParseEntry(TextView entry) {
  InstalledEntry parsed;
  parsed.path = Text(entry);
  parsed.is_library = text::ContainsNoCase(entry, u".DLL") || text::ContainsNoCase(entry, u".OCX");
  if (!parsed.is_library) return parsed;
  parsed.unregister = !text::ContainsNoCase(entry, u"<NOREG>");
  parsed.is_64bit =
      text::ContainsNoCase(entry, u"<64BIT>") && !text::ContainsNoCase(entry, u"<32BIT>");
  for (TextView marker : {u"<YESREG>", u"<NOREG>", u"<64BIT>", u"<32BIT>"}) {
    const size_t at = text::FindNoCase(parsed.path, marker);
    if (at != text::npos) parsed.path.resize(at);
  }
  return parsed;
}

// On 64-bit Windows a system DLL is named by the system folder of its bitness,
// the name its shared-DLL count was made under.
Text CountedPath(const EngineContext& context, const Text& path, bool is_64bit) {
  const Text& system = context.folders.SystemFolder;
  if (!context.system.Is64BitWindows || system.empty()) return path;
  if (!text::StartsWithNoCase(path, system + u"\\")) return path;
  const Text& folder = is_64bit ? system : context.folders.SysWow64Folder;
  return folder + path.substr(system.size());
}

// Redirection as a file of the given bitness needs it, back as found afterwards.
class RedirectionFor {
 public:
  RedirectionFor(EngineContext& context, bool is_64bit) : context_(context) {
    if (!context.system.Is64BitWindows) return;
    const bool off = context.system.RedirectionOff;
    if (is_64bit == off) return;
    switched_ = is_64bit ? checks::DisableFileSystemRedirection(context)
                         : checks::RevertFileSystemRedirection(context);
    failed_ = !switched_;
  }
  ~RedirectionFor() {
    if (!switched_) return;
    if (context_.system.RedirectionOff) {
      checks::RevertFileSystemRedirection(context_);
    } else {
      checks::DisableFileSystemRedirection(context_);
    }
  }
  RedirectionFor(const RedirectionFor&) = delete;
  RedirectionFor& operator=(const RedirectionFor&) = delete;
  bool failed() const { return failed_; }

 private:
  EngineContext& context_;
  bool switched_ = false;
  bool failed_ = false;
};

// A DLL goes only when no other program counts it any more. Without a counter
// to ask, it may be shared, so it stays.
void RemoveLibrary(EngineContext& context, const InstalledEntry& entry) {
  const RollbackHooks& undo = context.Records.Undo;
  if (!undo.ReleaseSharedDll) return;
  const Text path = CountedPath(context, entry.path, entry.is_64bit);
  if (undo.ReleaseSharedDll(context, path, entry.is_64bit) != 2) return;
  const RedirectionFor redirection(context, entry.is_64bit);
  // Under the wrong redirection the path names the other system folder's file.
  if (redirection.failed()) return;
  context.files.SetAttrU(path, 0);
  if (entry.unregister && undo.Unregister) undo.Unregister(context, path, entry.is_64bit);
  context.files.Kill(path);
}

void RemoveInstalledFiles(EngineContext& context) {
  const auto& installed = context.Records.InstalledFiles;
  for (auto entry = installed.rbegin(); entry != installed.rend(); ++entry) {
    IgnoringErrors([&] {
      const InstalledEntry parsed = ParseEntry(*entry);
      if (parsed.is_library) return RemoveLibrary(context, parsed);
      context.files.SetAttrU(parsed.path, 0);
      context.files.Kill(parsed.path);
    });
  }
}

void RemoveCreatedFolders(EngineContext& context) {
  const auto& created = context.Records.CreatedFolders;
  for (auto folder = created.rbegin(); folder != created.rend(); ++folder) {
    IgnoringErrors([&] {
      context.files.SetAttrU(*folder, 0);
      context.files.RmDir(*folder);
    });
  }
}

void RemoveCreatedProgramFolder(EngineContext& context) {
  const Text& folder = context.folders.ProgramFolder;
  if (!context.Records.WizardCreatedProgramFolder || folder.empty()) return;
  context.files.Kill(folder + u"\\*.*");
  context.files.RmDir(folder);
}

void ReverseUpgradeHandOver(EngineContext& context) {
  const Text folder = context.folders.TempFolder + u"\\" + kUpgradeTempFolder;
  if (context.folders.TempFolder.empty() || !context.files.FolderExistsU(folder)) return;
  if (!UpgradeDataBelongsToThisProgram(context, folder)) return;
  if (PlaceUpgradeFilesReversal(context, folder)) return;
  startup::ShowMessage(
      context, kUpgradeDataNotReversedMessage + folder +
                   u". Inside that folder are numbered files - consult the 'upgfilelist.dat' file "
                   u"(Open in Notepad) in the folder to determine the original filename/location "
                   u"of the file(s) and manually restore to avoid losing data!");
}

}  // namespace

void RollbackInstall(EngineContext& context) {
  InstallRecords& records = context.Records;
  if (records.RolledBack) return;
  records.RolledBack = true;
  IgnoringErrors([&] { DiscardEmptySystemBackupSet(context); });
  RemoveInstalledFiles(context);
  RemoveCreatedFolders(context);
  IgnoringErrors([&] { RestoreOverwrittenFiles(context); });
  IgnoringErrors([&] { log::DeleteRunTempFiles(context); });
  IgnoringErrors([&] { RemoveCreatedProgramFolder(context); });
  IgnoringErrors([&] { ReverseUpgradeHandOver(context); });
  records.InUseFolderNumber = 0;
  if (records.Undo.RemoveRestorePoint) {
    IgnoringErrors([&] { records.Undo.RemoveRestorePoint(context); });
  }
}

}  // namespace kvx::install
