// Whether existing files in the program folder may be replaced, the refusal
// that stops the install before anything is copied, and the progress plan.
#include "install/file_phase_internal.h"
#include "core/path_parts.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::install::file_phase {
namespace {

// Reason text for the return-error file that a very silent run writes when it is refused; the
// language message goes with it.
constexpr char16_t kFilesExistReason[] =
    u"One or more of the files that need to be installed already exist in the target folder.";
// The most items that ProgressPlan marks, whatever the item count.
constexpr size_t kProgressSteps = 11;

// Matches both types without regard to case, so a run that is a Patch at run time but was not
// declared as one counts as an upgrade.
bool IsUpgradeInstall(const EngineContext& context) {
  return text::EqualsNoCase(context.settings.RunTimeType, u"Patch") &&
         !text::EqualsNoCase(context.settings.DeclaredType, u"Patch");
}

// Another installed program's uninstall data file marks the folder as taken.
bool HoldsUninstallData(EngineContext& context, const Text& folder) {
  // Searches only the folder itself, for files named like kvxun*.dat.
  fileio::FindOptions options;
  options.patterns = u"kvxun*.dat";
  options.kind = fileio::FindKind::kFiles;
  context.files.FindFiles(folder, options);
  const bool found = !context.files.FoundFiles().empty();
  // The search leaves its results in context.files, so they are cleared after reading to keep them
  // out of the next search.
  context.files.ClearFound();
  return found;
}

}  // namespace

// Patches may always overwrite. Otherwise the option must be set, the folder must be non-empty and
// the folder must be the program's own. For an upgrade that means equal to OldFolder; otherwise it
// means containing NAME, so NAME "Editor" accepts "C:\Apps\Editor 2". Even then the folder is
// refused if it holds a kvxun*.dat file.
bool ProgramFolderOverwriteAllowed(EngineContext& context) {
  if (IsPatch(context)) return true;
  const auto& settings = context.settings;
  const Text& folder = context.folders.ProgramFolder;
  if (!settings.PROGRAMFOLDEROVERWRITE || folder.empty()) return false;
  // An empty NAME never makes the folder count as the program's own.
  const bool own_folder = IsUpgradeInstall(context)
                              ? text::EqualsNoCase(folder, settings.OldFolder)
                              : !settings.NAME.empty() && text::ContainsNoCase(folder, settings.NAME);
  return own_folder && !HoldsUninstallData(context, folder);
}

// Logs the reason for the check, then looks for the first item whose target is in the program
// folder and already exists. That one item refuses the whole install; true when there is none.
bool CheckSingleFileTargets(EngineContext& context) {
  Log(context, u" - Overwriting in or under the program installation folder has been disallowed "
               u"either by install creator's choice or because the program folder to install to "
               u"does not contain the program name or already has an KVX Setup installed program "
               u"in it.");
  Log(context, u" - Check to see if any single-file install lines for files to install already "
               u"exist in the path the user wants to install to");
  const auto& items = context.items.install_items;
  for (size_t index = 0; index < items.size(); ++index) {
    const definition::InstallItem& item = items[index];
    // Skips the uninstaller item and items whose source file name is a pattern.
    if (IsUninstallerItem(context, index) || IsPattern(text::LastComponentOf(item.source_path))) continue;
    // Items with UpgradeMode 2 and targets in a system folder are not checked.
    if (item.UpgradeMode == 2 || IsSystemTarget(context, item.target_path)) continue;
    if (!InProgramFolder(context, item.target_path)) continue;
    if (context.files.FileExistsU(item.target_path)) {
      ReportFolderRefused(context);
      return false;
    }
  }
  return true;
}

// The message and the aborted flag are set in every run mode. Only very silent runs write the
// error file and only interactive runs show the message; other modes just take the exit code.
void ReportFolderRefused(EngineContext& context) {
  auto& settings = context.settings;
  settings.MessageText = ui::LangText(context, 36);
  settings.FileCopyAborted = true;
  if (settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, kFilesExistReason, settings.MessageText);
  } else if (settings.RunMode == RunMode::kInteractive) {
    ShowMessage(context, settings.MessageText);
  }
  settings.ExitCode = ExitCode::kFilesExistInFolder;
}

// Marks at most 11 evenly spaced items. For 30 items the step is 30/11 = 2, so indexes 0, 2, …, 20
// are marked. For 5 items every index is marked, and 0 items give an empty plan.
std::vector<bool> ProgressPlan(size_t item_count) {
  std::vector<bool> marked(item_count, false);
  // Fewer than 11 items would give a step of 0, which would mark index 0 over and over, so the
  // step becomes 1.
  const size_t step = item_count < kProgressSteps ? 1 : item_count / kProgressSteps;
  for (size_t index = 0, steps = 0; index < item_count && steps < kProgressSteps;
       index += step, ++steps) {
    marked[index] = true;
  }
  return marked;
}

}  // namespace kvx::install::file_phase
