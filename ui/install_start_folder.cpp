// The installation folder as "start installing" settles it: chosen, with room,
// existing (created with its parents when needed) and not holding a version
// that stays installed.
#include "checks/disk_space_check.h"
#include "definition/resolve_folders.h"
#include "install/uninstall_data.h"
#include "core/run_end.h"
#include "ui/install_start_internal.h"
#include "ui/lang_text.h"

namespace kvx::ui::install_start {
namespace {

using text::Text;
using text::TextView;

Text Settled(TextView folder) {
  return definition::WithoutTrailingBackslash(text::Trim(folder));
}

bool Unattended(const EngineContext& context) {
  return context.settings.RunMode != RunMode::kInteractive;
}

// Returns to the folder screen in interactive runs; ends the others.
bool Refuse(EngineContext& context, TextView message, TextView reason, ExitCode code) {
  if (Unattended(context)) FatalEnd(context, message, reason, code);
  context.settings.MessageText = Text(message);
  ShowMessage(context, message);
  return false;
}

// Every level created, shallow first, over both attempts.
bool CreateWithParents(EngineContext& context, const Text& folder, std::vector<Text>& created) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool done = context.files.CreateFolderPath(folder);
    const auto& levels = context.files.CreatedFolders();
    created.insert(created.end(), levels.begin(), levels.end());
    if (done) return true;
  }
  return context.files.FolderExistsU(folder);
}

void RecordCreatedFolders(EngineContext& context, const Text& folder,
                          const std::vector<Text>& created) {
  auto& records = context.records;
  for (auto level = created.rbegin(); level != created.rend(); ++level) {
    if (text::EqualsNoCase(*level, folder)) {
      records.WizardCreatedProgramFolder = true;
    } else {
      records.ParentFolders.push_back(*level);
    }
  }
}

bool EnsureFolderExists(EngineContext& context, const Text& folder, const InstallStartRequest& request,
                        InstallStartView* view) {
  if (context.files.FolderExistsU(folder)) return true;
  const bool is_default =
      text::EqualsNoCase(folder, Settled(context.settings.DefaultInstallFolder));
  const bool agreed = is_default || Unattended(context) || request.folder_confirmed ||
                      (view && view->ConfirmCreateFolder(folder));
  if (!agreed) return false;
  std::vector<Text> created;
  if (!CreateWithParents(context, folder, created)) {
    FatalEnd(context,
                      u"Error: Could not create the installation folder " + folder +
                          u". Install has been cancelled and will now end.",
                      u"Could not create the installation folder.", ExitCode::kInstallFolderError);
  }
  RecordCreatedFolders(context, folder, created);
  return true;
}

// An earlier version kept beside the new one must not share its folder.
bool LeavesOldVersionElsewhere(EngineContext& context, const Text& folder) {
  const auto& s = context.settings;
  if (s.FoundVersion.empty() || text::EqualsNoCase(s.DeclaredType, u"Patch") || !s.UPGRADELEAVEOLD ||
      !text::EqualsNoCase(folder, Settled(s.OldFolder))) {
    return true;
  }
  const Text message =
      s.UPGRADEFOLDERMODE == 1
          ? text::ReplaceAll(LangText(context, 51), u"%1", folder)
          : Text(u"DEVELOPER ERROR: A version already resides in this folder location and is not "
                 u"set to be removed.  You must either allow the folder to be changed via the "
                 u"UPGRADEFOLDERMODE setting or allow the old version to be removed via the "
                 u"UPGRADELEAVEOLD setting.");
  return Refuse(context, message,
                u"A version already resides in this folder location. Folder location is: " + folder,
                ExitCode::kVersionInFolder);
}

}  // namespace

bool SettleInstallFolder(EngineContext& context, const InstallStartRequest& request,
                         InstallStartView* view) {
  Text folder = Settled(request.folder);
  if (folder.empty()) {
    return Refuse(context, u"Error: You have not selected a folder to install to.",
                  u"No folder was selected to install to.", ExitCode::kInstallFolderError);
  }
  if (checks::CheckDiskSpace(context, folder) != checks::kEnoughDiskSpace) return false;
  if (text::EqualsNoCase(folder, Settled(context.folders.ProgramFilesFolder))) {
    const Text& initial = context.settings.INITIALFOLDER;
    folder += u"\\" + (initial.empty() ? install::NameWithVersion(context) : initial);
  }
  if (!EnsureFolderExists(context, folder, request, view)) return false;
  if (!LeavesOldVersionElsewhere(context, folder)) return false;
  context.folders.ProgramFolder = folder;
  return true;
}

}  // namespace kvx::ui::install_start
