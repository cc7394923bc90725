// The old version's removal: its own uninstaller runs with the edited data and
// the engine waits for the uninstaller's mutex to vanish. A failure reverses
// the hand-over and ends the run.
#include "install/progress.h"
#include "install/run_program.h"
#include "install/uninstaller_commands.h"
#include "install/install_journal.h"
#include "install/upgrade_internal.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::install::upgrade {
namespace {

// Each call to clock.Sleep lasts this long, so WaitForUninstaller counts its time limit in steps
// of about one second.
constexpr uint32_t kPollMilliseconds = 1000;

// Seconds the uninstaller may take, from the size of the data it works through.
int WaitSeconds(int64_t data_size) {
  // The table is static, so it is built once. UninstallWaitSeconds turns the data size into a
  // number of seconds using this table.
  static constexpr UninstallWaitTable kTable{135, {60, 75, 95, 120, 135, 155, 180, 230}, 320};
  return UninstallWaitSeconds(data_size, kTable);
}

// The old uninstaller counts as running for as long as a named mutex with this shared name exists.
bool UninstallerRuns(EngineContext& context) {
  return context.platform.processes.NamedMutexExists(kUninstallMutexName);
}

// The uninstaller removes this data file. If the file is still there after the mutex has gone, the
// removal is treated as unfinished.
bool OldDataRemains(EngineContext& context) {
  return context.files.FileExistsU(context.settings.OldUninstallDataPath);
}

// True when the mutex vanished within the time.
bool WaitForUninstaller(EngineContext& context, int seconds) {
  // Time limit example: with seconds = 3 there is one sleep before the loop, and then checks at
  // waited 0, 1 and 2, each followed by a sleep. If the mutex still exists at waited 3, the
  // function returns false after about four seconds.
  auto& clock = context.platform.clock;
  clock.Sleep(kPollMilliseconds);
  for (int waited = 0; UninstallerRuns(context); ++waited) {
    if (waited >= seconds) return false;
    // Messages are pumped between sleeps so that the setup window stays responsive during a long
    // wait.
    context.platform.ui.PumpMessages();
    clock.Sleep(kPollMilliseconds);
  }
  return true;
}

// The hand-over is reversed where files wait in the temp folder; then the run ends.
[[noreturn]] void EndFailedUpgrade(EngineContext& context, UpgradeFailure failure, TextView reason,
                                   ExitCode code) {
  // The original data files are put back from their ".bak" copies before anything else, so the old
  // version stays uninstallable.
  RestoreOriginalUninstallData(context);
  Text report;
  // The report stays empty when no files were carried to the temp folder, because then there is
  // nothing to reverse.
  if (context.upgrade.TempFolderUsed) report = ReverseUpgradeHandOver(context, failure).report;
  // The new version has changed nothing yet, and the old one stays installed:
  // a journal left behind would only make its uninstaller refuse to run.
  RemoveInstallJournal(context);
  context.log.CloseInstallLog();
  // A very silent run shows no message boxes, so the reason and the reversal report are written to
  // the error-return file instead.
  if (context.settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, reason, report);
  }
  // The exit code must be set before EndSetup. The [[noreturn]] declaration means EndSetup has to
  // end the run here.
  context.settings.ExitCode = code;
  EndSetup(context);
}

Text CrashMessage(EngineContext& context, bool timed_out) {
  // In a non-English run, language text 87 is used for both causes, so timed_out only changes the
  // English wording.
  if (!context.language.english_in_use) return ui::LangText(context, 87);
  const Text cause = timed_out ? u"because the old version's uninstaller appears to have crashed.  "
                                 u"The upgrade has failed.  "
                               : u"because the old version's uninstaller may have crashed "
                                 u"(uninstall data file still exists). The upgrade has failed. ";
  return u"Error: The OLD version of the program WAS FOUND, but could NOT be removed " + cause +
         u"After this install ends, you may wish to try disabling any security-related software "
         u"and trying again, or if that doesn't work, trying to remove the old version "
         u"separately and then re-running this setup program.";
}

// Called when the mutex outlived the wait (timed_out) or when the data file survived the
// uninstaller. It returns only if removal turns out to be complete after all; otherwise the run
// ends.
void HandleUnfinishedRemoval(EngineContext& context, bool timed_out) {
  context.log.LogEvent(timed_out ? u"CRITICAL ERROR: The OLD version could NOT be removed - the "
                                   u"uninstall process seems to be taking a long time and the "
                                   u"uninstaller may have experienced a crash."
                                 : u"CRITICAL ERROR: The OLD version could NOT be removed - the "
                                   u"uninstall kvxun information file still exists.");
  ShowMessageUnlessVerySilent(context, CrashMessage(context, timed_out));
  // This last check runs after the user has dismissed the message. If both the mutex and the data
  // file are gone by then, the install continues. In a very silent run no box is shown, so the
  // check follows almost at once.
  if (!UninstallerRuns(context) && !OldDataRemains(context)) {
    context.log.LogEvent(
        u"Surprise: There was one last check done and it turns out the uninstaller did indeed "
        u"finish in the time from the error message generation until now, so all seems to be "
        u"fine after all... Continuing install.");
    ShowMessageUnlessVerySilent(
        context,
        u"After you clicked OK on the previous message, one last check was done, and it appeared "
        u"that in the time it took for you to read that message that the old version's "
        u"uninstaller responded and completed its tasks - therefore you can ignore these "
        u"messages and the install will now continue when you click OK.");
    context.log.LogEvent(u"The OLD version was seemingly removed");
    return;
  }
  // Both the timeout case and the leftover-file case end with kUninstallerTimedOut, so the
  // reversal report words either one as "crash (timeout)".
  EndFailedUpgrade(context, UpgradeFailure::kUninstallerTimedOut,
                   u"The OLD version of the program WAS FOUND, but could NOT be removed due to an "
                   u"apparrent uninstaller crash.",
                   ExitCode::kUpgradeUninstallerTimedOut);
}

}  // namespace

// Runs the old uninstaller and waits for it. The run ends if the uninstaller cannot start or
// returns its failure code. After that, the mutex wait and the data-file check decide whether the
// removal finished.
void RemoveOldVersion(EngineContext& context, bool keep_old_registry) {
  auto& settings = context.settings;
  RunProgramOptions options;
  options.program = UpgradeRemovalCommand(settings.OldUninstallCommand, keep_old_registry);
  options.wait = true;
  // The callback lets the progress display advance while RunProgramEx waits for the uninstaller.
  options.progress_step = [&context] { ProgressStep(context); };
  // Measured before the uninstaller works through (and removes) the file.
  const int seconds = WaitSeconds(context.files.FileLenU(settings.OldUninstallDataPath));
  const bool ran = RunProgramEx(context, options);
  if (!ran || settings.LastExitCode == kUninstallFailedExitCode) {
    context.log.LogEvent(
        u"CRITICAL ERROR: The OLD version could NOT be removed - the uninstall either could not "
        u"be started or it failed!");
    ShowMessageUnlessVerySilent(context, ui::LangText(context, 87));
    // EndFailedUpgrade never returns, so the mutex wait below happens only after a start that did
    // not report failure.
    EndFailedUpgrade(context, UpgradeFailure::kUninstallerFailed,
                     u"The OLD version of the program WAS FOUND, but could NOT be removed.",
                     ExitCode::kUpgradeUninstallerCrashed);
  }
  // The uninstaller may still hold its mutex after the started program returns, so the wait on the
  // mutex comes next.
  const bool finished = WaitForUninstaller(context, seconds);
  if (!finished || OldDataRemains(context)) {
    // If HandleUnfinishedRemoval returns, it has already logged the removal, so the success line
    // below is skipped.
    HandleUnfinishedRemoval(context, !finished);
    return;
  }
  context.log.LogEvent(u"The OLD version was removed");
}

}  // namespace kvx::install::upgrade
