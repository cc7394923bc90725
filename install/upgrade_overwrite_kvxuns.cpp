// Just before the old uninstaller runs, its data files are replaced by the
// edited copies. Originals are kept as ".bak" copies so that a failure puts
// every file back as it was.
#include "install/trusted_files.h"
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

void CopyPlain(EngineContext& context, const Text& source, const Text& target) {
  fileio::CopyOptions plain;
  if (!context.files.BestFileCopy(source, target, plain)) {
    throw FileError(75, u"UpgradeOverwriteKVXUNS", u"Path/File access error");
  }
}

void ReplaceFile(EngineContext& context, const Text& target, const Text& replacement) {
  context.files.SetAttrU(target, platform::file_attribute::kNormal);
  context.files.Kill(target);
  CopyPlain(context, replacement, target);
  if (!context.files.FileExistsU(target)) {
    throw FileError(53, u"UpgradeOverwriteKVXUNS", u"File not found");
  }
  // A new file has only what its folder grants; the old uninstaller runs
  // elevated on it next.
  CloseToNonAdministrators(context, target);
}

// Copied over the file in place, so that a failing copy leaves what is there.
void RestoreOriginals(EngineContext& context, size_t last, size_t first = 0) {
  const auto& affected = context.upgrade.AffectedUninstallFiles;
  for (size_t i = last + 1; i-- > first;) {
    const Text backup = AffectedCopyPath(context, i + 1, u".bak");
    if (!context.files.FileExistsU(backup)) continue;
    try {
      context.files.SetAttrU(affected[i], platform::file_attribute::kNormal);
      context.files.FileCopyU(backup, affected[i], false);
      CloseToNonAdministrators(context, affected[i]);
    } catch (const FileError&) {
    }
  }
}

}  // namespace

void RestoreOriginalUninstallData(EngineContext& context) {
  // Items keep mode 1 only when the edited copies did replace the originals.
  if (!AnyWithMode(context, kUpgradeViaUninstallData)) return;
  const auto& affected = context.upgrade.AffectedUninstallFiles;
  for (size_t i = 0; i < affected.size(); ++i) {
    if (context.files.FileExistsU(affected[i])) RestoreOriginals(context, i, i);
  }
}

}  // namespace kvx::install::upgrade

namespace kvx::install {

void UpgradeOverwriteKVXUNS(EngineContext& context) {
  using namespace upgrade;
  if (!AnyWithMode(context, kUpgradeViaUninstallData)) return;
  const auto& affected = context.upgrade.AffectedUninstallFiles;
  size_t current = 0;
  bool replacing = false;  // the originals are untouched until every backup exists
  try {
    for (current = 0; current < affected.size(); ++current) {
      const Text backup = AffectedCopyPath(context, current + 1, u".bak");
      DeleteQuietly(context, backup);
      CopyPlain(context, affected[current], backup);
    }
    replacing = true;
    for (current = 0; current < affected.size(); ++current) {
      ReplaceFile(context, affected[current], AffectedCopyPath(context, current + 1, u".dat"));
    }
  } catch (const FileError& error) {
    const Text path = current < affected.size() ? affected[current] : Text();
    context.log.LogEvent(u"ERROR: Unexpected error in UpgradeOverwriteKVXUNS. Error # " +
                         text::FromInt(error.number) + u" on the following file: " + path +
                         u".  All kvxun modifications reversed and all upgrade items will be "
                         u"upgraded via the temp method.");
    if (replacing) RestoreOriginals(context, current);
    SetAllModes(context, kUpgradeViaTempFolder);
  }
}

}  // namespace kvx::install
