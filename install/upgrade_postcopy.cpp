// The upgrade steps after the file phase: files left in place join the new
// version's records, the waiting files reach their new targets, and an
// external upgrade program is queued first among the programs to run.
#include <algorithm>

#include "install/install_sequence_internal.h"
#include "install/upgrade_internal.h"

namespace kvx::install::upgrade {
namespace {

// Folders are compared without regard to case, so "C:\App" and "c:\app" are listed once. An empty
// folder is never added.
void AddCreatedFolder(EngineContext& context, const Text& folder) {
  auto& created = context.records.CreatedFolders;
  const bool listed = std::any_of(created.begin(), created.end(), [&](const Text& entry) {
    return text::EqualsNoCase(entry, folder);
  });
  if (!listed && !folder.empty()) created.push_back(folder);
}

// The folders of files the old uninstaller left in place now belong to this
// version's uninstall as well.
void RecordFoldersLeftInPlace(EngineContext& context) {
  for (const auto& item : context.items.upgrade_files) {
    // Items carried through the temp folder are skipped here. Their folders are handled when
    // PlaceUpgradeFiles places those files.
    if (CarriedViaTempFolder(item)) continue;
    const Text folder = FolderOf(WithoutRecursive(item.target));
    AddCreatedFolder(context, folder);
    // For a recursive source, every subfolder found under the target folder is recorded as well.
    // The search is capped by the listing limits, and the found list is cleared afterwards so the
    // next search starts empty.
    if (!IsRecursive(item.source)) continue;
    fileio::FindOptions options;
    options.kind = fileio::FindKind::kFolders;
    options.recurse = true;
    options.max_files = kMaxListedFiles;
    options.max_folders = kMaxListedFolders;
    context.files.FindFiles(folder, options);
    const std::vector<Text> below = context.files.FoundFolders();
    context.files.ClearFound();
    for (const auto& path : below) AddCreatedFolder(context, path);
  }
}

void RecordTakenOverLines(EngineContext& context) {
  const Text takeover = context.folders.TempFolder + u"\\" + kTakeoverFileName;
  // Only used when the edited uninstall data replaced the originals and a takeover file exists.
  // Each trimmed, non-blank line of that file becomes an installed-file record.
  if (!AnyWithMode(context, kUpgradeViaUninstallData) || !context.files.FileExistsU(takeover))
    return;
  for (const auto& line : ReadLines(context, takeover)) {
    const Text trimmed = text::Trim(line);
    if (!trimmed.empty()) context.records.InstalledFiles.push_back(trimmed);
  }
}

void PlaceUpgradeFilesOfTheRun(EngineContext& context) {
  if (context.items.upgrade_files.empty()) return;
  RecordFoldersLeftInPlace(context);
  RecordTakenOverLines(context);
  // TempFolderUsed is set only when the preinstall step carried files, so only then are they
  // placed at their new targets.
  if (context.upgrade.TempFolderUsed) {
    context.log.LogEvent(
        u"Copy files listed in Upgrade section from temporary location to the NEW location");
    PlaceUpgradeFiles(context, UpgradeTempFolderPath(context), false);
  }
  // Both helper files are removed after they have been read, whether or not the temp folder was
  // used.
  DeleteQuietly(context, context.folders.TempFolder + u"\\" + kCarriedFoldersFileName);
  DeleteQuietly(context, context.folders.TempFolder + u"\\" + kTakeoverFileName);
}

void QueueExternalUpgradeProgram(EngineContext& context) {
  const Text& command = context.settings.ExternalUpgradeCommand;
  if (command.empty()) return;
  context.log.LogEvent(
      u"An external upgrade program was specified for upgrading FROM the version found");
  context.log.LogEvent(
      u"Adding external upgrade program to the beginning of the RUNPROGRAM list for execution at "
      u"the end of installation");
  RunProgramItem item;
  item.command = command + u" " + context.folders.ProgramFolder;
  item.wait = true;
  item.run_as_standard_user = false;
  auto& programs = context.items.run_programs;
  // Inserting at the front makes the external upgrade program run before every other queued
  // program. It receives the program folder as its argument and is waited for.
  programs.insert(programs.begin(), item);
}

}  // namespace

}  // namespace kvx::install::upgrade

namespace kvx::install::sequence {

void PostcopyUpgradeProcessing(EngineContext& context) {
  upgrade::PlaceUpgradeFilesOfTheRun(context);
  upgrade::QueueExternalUpgradeProgram(context);
}

}  // namespace kvx::install::sequence
