/*
 * Looks for upgrade data parked in the temp folder and, when it belongs to this program, puts the
 * files back with install::PlaceUpgradeFiles. Success records two lines in
 * context.upgrade.RecoveryReport and lets start-up continue. Failure shows or files the failure
 * text and ends the run, so RecoverInterruptedUpgrade returns only when nothing was found or the
 * restore worked. Very silent runs show no messages.
 */
#include "startup/upgrade_recovery.h"

#include "install/upgrade_hand_over.h"
#include "install/upgrade_reversal.h"
#include "log/install_log.h"
#include "core/run_end.h"

namespace kvx::startup {
namespace {

// The message before the restore and the very silent failure text both start with this sentence;
// the interactive failure text leaves it out, because that user already saw it in the earlier box.
constexpr char16_t kIntro[] =
    u"Important: A previous upgrade installation failed but left behind some important data in "
    u"an intermediate state.  ";
constexpr char16_t kFailedTail[] =
    u". Inside that folder are numbered files - consult the 'upgfilelist.dat' file (Open in "
    u"Notepad) in the folder to determine the original filename/location of the file(s) and "
    u"manually restore to avoid losing data! When you click OK, Setup will end.";

// The run ends with the failed-upgrade code: the data still waits and the
// caller must learn that. A very silent run has no one to read a box, so the
// text goes to the error-return file instead.
[[noreturn]] void ReportFailedReversal(EngineContext& context, const text::Text& folder) {
  const bool silent = context.settings.RunMode == RunMode::kVerySilent;
  const text::Text lead =
      silent ? text::Text(kIntro) + u"An attempted reversal was NOT successful or was only "
                                    u"partially successful.  You may still have data in an "
                                    u"intermediate state located at: "
             : text::Text(u"The attempted upgrade reversal was NOT successful or was only "
                          u"partially successful.  You may still have data in an intermediate "
                          u"state located at: ");
  context.settings.MessageText = lead + folder + kFailedTail;
  if (silent) {
    log::WriteReturnErrorFile(context, context.settings.MessageText, u"");
  } else {
    ShowMessage(context, context.settings.MessageText);
  }
  context.settings.ExitCode = ExitCode::kUpgradeUninstallerCrashed;
  EndSetup(context);
}

}  // namespace

void RecoverInterruptedUpgrade(EngineContext& context) {
  // For example, a temp folder "C:\Temp" gives "C:\Temp\" followed by kUpgradeTempFolder; when
  // that folder is absent there is nothing to recover.
  const auto folder = context.folders.TempFolder + u"\\" + install::kUpgradeTempFolder;
  if (!context.files.FolderExistsU(folder)) return;
  if (!install::UpgradeDataBelongsToThisProgram(context, folder)) return;
  ShowMessageUnlessVerySilent(context, text::Text(kIntro) +
                                    u"When you click OK, Setup is going to try to restore that "
                                    u"data to its original location. This may take anywhere from "
                                    u"a few seconds to several minutes - please be patient!");
  // A false result never returns here, because ReportFailedReversal ends the run.
  if (!install::PlaceUpgradeFiles(context, folder, true)) ReportFailedReversal(context, folder);
  context.upgrade.RecoveryReport = {
      u"Interrupted upgrade: a previous upgrade installation left data in an intermediate "
      u"state in " + folder,
      u"Interrupted upgrade: the data was put back to its original locations"};
  ShowMessageUnlessVerySilent(context, u"The attempted upgrade reversal has completed successfully. When "
                                u"you click OK, Setup will continue.");
}

}  // namespace kvx::startup
