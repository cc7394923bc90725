/*
 * Ends a run and reports fatal errors. EndSetup tidies up and then throws SetupEnded with the exit
 * code, so no caller resumes after it. FatalEnd records the message, shows it or writes it to the
 * return error file, sets the code and calls EndSetup.
 */
#include "core/run_end.h"

#include "checks/impersonation.h"
#include "install/open_for_user.h"
#include "log/install_log.h"
#include "core/switches.h"
#include "startup/startup_audio.h"
#include "ui/installing_notice.h"
#include "ui/splash_view.h"
#include "ui/secondary_windows.h"

namespace kvx {
namespace {

// The log opens through OpenForUser when /SHOWLOG is given or the log asked to be shown at close.
// A log with no path shows nothing.
void ShowLogIfAsked(EngineContext& context) {
  const auto& log = context.log;
  const bool asked = HasSwitch(context.settings.CommandArgs, u"/SHOWLOG") || log.show_at_close;
  if (!asked || log.path().empty()) return;
  platform::ProcessStart start;
  start.file = context.folders.WindowsFolder + u"\\notepad.exe";
  start.arguments = log.path();
  install::OpenForUser(context, start);
}

}  // namespace

// File slots are closed before the log is opened and the work folder is deleted. Without a
// WorkFolder, no tree is deleted.
void EndSetup(EngineContext& context) {
  log::DeleteRunTempFiles(context);
  startup::StopAudio(context);
  checks::CloseUserToken(context);
  context.files.CloseU(fileio::kAllSlots);
  ShowLogIfAsked(context);
  if (!context.settings.WorkFolder.empty()) {
    context.files.DeleteFolderTree(context.settings.WorkFolder);
  }
  throw SetupEnded{context.settings.ExitCode};
}

void ShowMessage(EngineContext& context, text::TextView message) {
  // The splash would stand over a box centred on it; the wizard that follows closes it anyway.
  if (context.splash_window) context.splash_window->Close();
  ui::NoticeRequest request;
  request.message = text::Text(message);
  ui::ShowNotice(context, request);
}

void ShowMessageUnlessVerySilent(EngineContext& context, text::TextView message) {
  // MessageText is kept even when the run is very silent and nothing is shown.
  context.settings.MessageText = text::Text(message);
  if (context.settings.RunMode != RunMode::kVerySilent) ShowMessage(context, message);
}

void FatalEnd(EngineContext& context, text::TextView message, text::TextView reason,
              ExitCode code, FatalDisplay display) {
  ui::CloseInstallingNotice(context);  // the message must not sit behind it
  auto& settings = context.settings;
  settings.MessageText = text::Text(message);
  // kEveryMode shows the box even in a very silent run. Otherwise a very silent run writes the
  // reason and the message to the return error file instead.
  if (display == FatalDisplay::kEveryMode || settings.RunMode != RunMode::kVerySilent) {
    ShowMessage(context, message);
  } else {
    log::WriteReturnErrorFile(context, reason, message);
  }
  settings.ExitCode = code;
  EndSetup(context);
}

}  // namespace kvx
