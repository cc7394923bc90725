// The first decisions about the upgrade items, made from the definition alone:
// install items that an upgrade item provides, the forced temp-folder modes and
// items whose folders an install item would also fill.
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

Text LowerFolderOf(TextView path) { return text::ToLower(FolderOf(WithoutRecursive(path))); }

bool UpgradeSourceExists(EngineContext& context, const UpgradeFileItem& item) {
  const Text source = WithoutRecursive(item.source);
  if (text::Contains(LastComponentOf(source), u"*.")) {
    return context.files.FolderExistsU(FolderOf(source));
  }
  return context.files.FileExistsU(source);
}

// A "<NOUPGRADE>" install item is not installed when an upgrade item brings
// the file along from the old version.
void MarkProvidedInstallItems(EngineContext& context) {
  for (auto& install : context.items.install_items) {
    if (install.UpgradeMode != 1) continue;
    const Text install_folder = LowerFolderOf(install.target_path);
    for (const auto& item : context.items.upgrade_files) {
      const Text upgrade_folder = LowerFolderOf(item.target);
      if (!text::Contains(install_folder, upgrade_folder) || !UpgradeSourceExists(context, item))
        continue;
      if (upgrade_folder.size() < install_folder.size() && !IsRecursive(item.source)) continue;
      install.UpgradeMode = 2;
    }
  }
}

bool ConflictsWithInstallItem(const UpgradeFileItem& item, const InstallItem& install) {
  const Text upgrade_folder = LowerFolderOf(item.target);
  const Text install_folder = LowerFolderOf(install.target_path);
  if (text::Contains(install_folder, upgrade_folder) &&
      (install_folder.size() == upgrade_folder.size() || IsRecursive(item.source))) {
    return true;
  }
  return text::Contains(upgrade_folder, install_folder) && IsRecursive(install.source_path);
}

// An item whose folder the install also fills must not be left to the old
// uninstaller's data: it waits in the temp folder and is placed afterwards.
void MarkConflictingItems(EngineContext& context) {
  for (auto& item : context.items.upgrade_files) {
    for (const auto& install : context.items.install_items) {
      if (item.mode == kUpgradeForcedTempFolder) break;
      if (install.UpgradeMode == 2 || !ConflictsWithInstallItem(item, install)) continue;
      item.mode = kUpgradeForcedTempFolder;
      context.log.LogEvent(
          u"The following upgrade item will be upgraded via temp method because it potentially "
          u"conflicts with an install item: " +
          item.source + u"<TO>" + item.target);
    }
  }
}

}  // namespace

void DecideInitialModes(EngineContext& context) {
  SetAllModes(context, kUpgradeViaTempFolder);
  MarkProvidedInstallItems(context);
  if (context.settings.UPGRADEFORCECOPY) {
    context.log.LogEvent(
        u"Upgrade Force Copy mode set.  All files will be upgraded by using temp method with "
        u"copying.");
    SetAllModes(context, kUpgradeForcedTempFolder);
  }
  if (context.settings.UPGRADELEAVEOLD) {
    SetAllModes(context, kUpgradeForcedTempFolder);
  } else {
    MarkConflictingItems(context);
  }
}

}  // namespace kvx::install::upgrade
