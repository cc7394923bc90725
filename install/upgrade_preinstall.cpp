// The upgrade steps before the file phase: hand the upgrade files over, remove
// the old version with its own uninstaller and tidy what it leaves behind.
#include "install/install_sequence_internal.h"
#include "install/patch_record.h"
#include "install/progress.h"
#include "install/uninstall_data.h"
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

// Reads SETINSTALLEDPATCHIFEXIST as a comma list. Each trimmed name that the old folder's patch
// record lists is appended to KeptPatchNames. Example: "p1,,p2" with only p2 recorded gives "p2",
// since the empty middle part is skipped. A trailing comma ends the loop at start = size + 1.
void KeepRecordedPatches(EngineContext& context) {
  auto& s = context.settings;
  const Text record = s.OldFolder + u"\\" + kPatchRecordName;
  size_t start = 0;
  const Text& names = s.SETINSTALLEDPATCHIFEXIST;
  while (start <= names.size() && !names.empty()) {
    size_t comma = names.find(u',', start);
    if (comma == Text::npos) comma = names.size();
    const Text name = text::Trim(TextView(names).substr(start, comma - start));
    if (!name.empty() && IsPatchRecorded(context, record, name)) {
      s.KeptPatchNames += (s.KeptPatchNames.empty() ? u"" : u",") + name;
    }
    start = comma + 1;
  }
}

// Waiting data of an earlier upgrade (another program or version, which this
// run's recovery did not touch) is moved aside, never deleted.
bool MoveWaitingDataAside(EngineContext& context, const Text& folder) {
  auto& files = context.files;
  // The names folder-1 to folder-999 are tried in order, and the first path where PathKindU
  // reports 0 is taken. A failed rename returns false without trying other names.
  for (int n = 1; n < 1000; ++n) {
    const Text aside = folder + u"-" + text::FromInt(n);
    if (files.PathKindU(aside) != 0) continue;
    try {
      files.NameU(folder, aside);
    } catch (const FileError&) {
      return false;
    }
    context.log.LogEvent(u"Warning: waiting data of an earlier upgrade was kept in: " + aside);
    return true;
  }
  return false;
}

void ClearUpgradeTempFolder(EngineContext& context, const Text& folder) {
  auto& files = context.files;
  if (!files.FolderExistsU(folder)) return;
  const bool holds_waiting_data = files.FileExistsU(folder + u"\\" + kFileListName);
  if (holds_waiting_data && MoveWaitingDataAside(context, folder)) return;
  context.log.LogEvent(
      u"Temporary upgrade location already exists - removing it before we continue");
  // Waiting data that could not be moved aside is never deleted as a tree. Only RmDir is tried,
  // and its errors are ignored.
  if (holds_waiting_data || !files.DeleteFolderTree(folder)) {
    context.log.LogEvent(
        u"Warning: one or more existing files/folders in the temporary upgrade location could "
        u"not be removed");
    try {
      files.RmDir(folder);
    } catch (const FileError&) {
    }
  }
}

void CarryToTempFolder(EngineContext& context, const Text& folder) {
  context.files.CreateFolderPath(folder);
  CopyUpgradeFilesToTemp(context, folder);
  // Setting TempFolderUsed makes a failed upgrade reverse the hand-over, and makes the post-copy
  // step place the carried files.
  context.upgrade.TempFolderUsed = true;
}

void HandOverUpgradeFiles(EngineContext& context) {
  UpgradeTheFilesNoRemove(context);
  const Text folder = UpgradeTempFolderPath(context);
  ClearUpgradeTempFolder(context, folder);
  if (AnyCarriedViaTempFolder(context)) {
    auto& log = context.log;
    log.LogEvent(
        u"Now proceeding to prepare to move/copy files specified for upgrading to "
        u"temporary location");
    log.LogEvent(u"Make temporary upgrade location");
    context.files.CreateFolderPath(folder);
    log.LogEvent(u"Temporary location made in: " + folder);
    log.LogEvent(u"Copy files listed in Upgrade section to the temporary location");
    CarryToTempFolder(context, folder);
  } else {
    context.log.LogEvent(
        u"All upgrade file items handled via kvxun processing. No upgrade copying will occur.");
  }
  // The progress step and its flag are recorded once for the whole hand-over, whichever path was
  // taken.
  ProgressStep(context);
  context.upgrade.PreinstallProgressMade = true;
}

// Items the edited data no longer protects (the data could not be replaced)
// must not be left to the old uninstaller: they go to the temp folder now.
void CarryItemsThatFellBack(EngineContext& context) {
  // When UpgradeOverwriteKVXUNS fails, it switches every item to the temp method. The first such
  // item with a source triggers one carry of all items, and the loop stops there.
  for (const auto& item : context.items.upgrade_files) {
    if (item.mode == kUpgradeViaTempFolder && !item.source.empty()) {
      CarryToTempFolder(context, UpgradeTempFolderPath(context));
      return;
    }
  }
}

// The order matters. Registry lines are taken over, the data files are edited, and fallen-back
// items are carried, all before RemoveOldVersion lets the old uninstaller delete anything.
bool RemovesOld(EngineContext& context) {
  auto& s = context.settings;
  auto& log = context.log;
  if (s.UPGRADELEAVEOLD) {
    log.LogEvent(u"The OLD version will NOT be removed");
    return false;
  }
  if (s.UPGRADELEAVEOLDREGISTRY) {
    log.LogEvent(
        u"The OLD version WILL be removed but the UNINSTALLREGISTRY section of the old "
        u"program will not be processed on removal");
    log.LogEvent(
        u"Now getting the REGISTRY statements for the OLD version to be put in the "
        u"UNINSTALLREGISTRY section of the NEW version instead");
    // The old registry lines are read from the old data before UpgradeOverwriteKVXUNS replaces
    // those files and the uninstaller removes them.
    TakeOverOldRegistryLines(context, s.OldUninstallDataPath);
  } else {
    log.LogEvent(
        u"The OLD version WILL be removed AND the uninstallregistry section of the old "
        u"program WILL be processed on removal");
  }
  s.OldUninstallerMarker = 1;
  UpgradeOverwriteKVXUNS(context);
  CarryItemsThatFellBack(context);
  RemoveOldVersion(context, s.UPGRADELEAVEOLDREGISTRY);
  return true;
}

void TidyAfterRemoval(EngineContext& context) {
  auto& s = context.settings;
  auto& files = context.files;
  if (s.OldRemoveProgramFolder) {
    try {
      // RmDir errors are ignored, so a folder that still holds files is simply left in place.
      files.RmDir(s.OldFolder);
    } catch (const FileError&) {
    }
  }
  // The old folder may have just been removed by RmDir, so it is created again when the new
  // version installs into the same path.
  if (text::EqualsNoCase(s.OldFolder, context.folders.ProgramFolder)) {
    context.log.LogEvent(
        u"Since the 2 folders are the same, attempt re-creating the folder (just in case...)");
    files.CreateFolderPath(context.folders.ProgramFolder);
  }
  // The old version's created folders are saved first and then carried over, so this version's
  // uninstall can record them under the program folder.
  SaveOldCreatedFolders(context);
  CarryOverCreatedFolders(context, context.folders.ProgramFolder);
  if (s.UPGRADEREMOVEOFB) RemoveLeftBehindBackups(context);
}

}  // namespace

}  // namespace kvx::install::upgrade

namespace kvx::install::sequence {

void PreinstallUpgradeProcessing(EngineContext& context) {
  using namespace upgrade;
  // Patch names are checked first, while the old folder's patch record can still exist before
  // removal. The old version is removed even when no upgrade files are listed.
  KeepRecordedPatches(context);
  if (!context.items.upgrade_files.empty()) HandOverUpgradeFiles(context);
  if (RemovesOld(context)) TidyAfterRemoval(context);
}

}  // namespace kvx::install::sequence
