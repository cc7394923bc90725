#include "ui/install_start.h"

#include "install/install_sequence.h"
#include "install/progress.h"
#include "install/rollback.h"
#include "core/switches.h"
#include "core/run_end.h"
#include "ui/install_start_internal.h"
#include "ui/installing_notice.h"
#include "ui/lang_text.h"

namespace kvx::ui {
namespace {

using namespace install_start;

void KeepInstallingScreenUp(EngineContext& context, InstallStartView& view, uint64_t elapsed_ms,
                            bool animation) {
  auto& clock = context.platform.clock;
  if (const uint32_t wait = MinimumDisplayWait(elapsed_ms, animation)) clock.Sleep(wait);
  if (context.settings.ProgressEnabled) {
    install::ProgressStep(context);
    clock.Sleep(1000);
  }
  view.EndInstalling();
}

}  // namespace

namespace install_start {
namespace {

constexpr int kInstallErrorText = 37;

[[noreturn]] void FailInstall(EngineContext& context, int64_t number, text::TextView description,
                              ExitCode code) {
  if (context.log.is_open()) context.log.LogCriticalError(number, description);
  context.log.CloseInstallLog();
  CloseInstallingNotice(context);
  install::RollbackInstall(context);
  FatalEnd(context, LangText(context, kInstallErrorText),
                    u"An error occurred while trying to install.", code);
}

}  // namespace

bool RunSequence(EngineContext& context, ExitCode error_code) {
  context.settings.InstallContinues = true;
  try {
    install::RunInstallation(context);
  } catch (const FileError& error) {
    FailInstall(context, error.number, error.description, error_code);
  } catch (const std::exception& error) {
    FailInstall(context, 0, text::FromUtf8(error.what()), error_code);
  }
  return context.settings.InstallContinues;
}

}  // namespace install_start

uint32_t MinimumDisplayWait(uint64_t elapsed_ms, bool animation) {
  uint32_t wait = 0;
  if (elapsed_ms < 3000) wait += animation ? 3000 : 1000;
  if (elapsed_ms < 1500) wait += 1000;
  return wait;
}

InstallStartOutcome StartInstalling(EngineContext& context, const InstallStartRequest& request,
                                    InstallStartView* view) {
  auto& s = context.settings;
  if (!SettleInstallFolder(context, request, view)) return InstallStartOutcome::kBackToFolderScreen;
  if (view) {
    view->ShowInstalling();
  } else if (s.RunMode == RunMode::kPassive) {
    ShowInstallingNotice(context);
  }
  const uint64_t started = context.platform.clock.TickCount();
  const bool installed = RunSequence(context, ExitCode::kInstallFolderError);
  CloseInstallingNotice(context);
  if (!installed) {
    // The file phase has reported and set the exit code; only a wizard can offer another folder.
    if (!view || s.RunMode != RunMode::kInteractive) EndSetup(context);
    return InstallStartOutcome::kBackToFolderScreen;
  }
  if (view) {
    KeepInstallingScreenUp(context, *view, context.platform.clock.TickCount() - started,
                           request.animation);
  }
  context.log.CloseInstallLog();
  context.log.FinishInstallLog();
  if (HasSwitch(s.CommandArgs, u"/NOINSTSUCCESSMSG") || !s.SHOWSUCCESSFUL ||
      s.RunMode != RunMode::kInteractive) {
    EndWithoutFinishScreen(context);
  }
  return InstallStartOutcome::kShowFinishScreen;
}

}  // namespace kvx::ui
