// Applying the patch into the found program's folder, and the ways out of
// the patch window.
#include "definition/resolve_folders.h"
#include "core/run_decisions.h"
#include "install/restart_windows.h"
#include "log/install_log.h"
#include "core/switches.h"
#include "core/run_end.h"
#include "ui/disclaimer_controller.h"
#include "ui/install_start_internal.h"
#include "ui/installing_notice.h"
#include "ui/lang_text.h"
#include "ui/patch_controller.h"

namespace kvx::ui {
namespace {

enum TextNumber { kRestartNeeded = 47, kPatchInstalled = 59 };

}  // namespace

uint32_t PatchDisplayWait(uint64_t elapsed_ms) {
  if (elapsed_ms >= 3000) return 0;
  return elapsed_ms < 1500 ? 4000 : 3000;
}

// Every path through here ends the run; a second click while it runs does nothing.
void PatchController::OnNext() {
  if (next_taken_) return;
  next_taken_ = true;
  auto& s = context_.settings;
  ShowDisclaimer(context_);
  context_.folders.ProgramFolder = definition::WithoutTrailingBackslash(s.OldFolder);
  page_.busy = true;
  Render();
  if (s.RunMode == RunMode::kPassive) ShowInstallingNotice(context_);
  auto& clock = context_.platform.clock;
  const uint64_t started = clock.TickCount();
  // A refused file phase has reported and set the exit code.
  if (!install_start::RunSequence(context_, ExitCode::kPatchError)) EndSetup(context_);
  if (s.RunMode != RunMode::kVerySilent) {
    if (const uint32_t wait = PatchDisplayWait(clock.TickCount() - started)) clock.Sleep(wait);
  }
  SettleAfterInstall();
  EndPatched();
}

void PatchController::SettleAfterInstall() {
  CloseInstallingNotice(context_);
  log::DeleteRunTempFiles(context_);
  context_.log.CloseInstallLog();
  context_.log.FinishInstallLog();
  page_.busy = false;
  Render();
}

// The success message promises the restart when one is due, so an
// interactive run restarts after it as an unattended one does.
void PatchController::EndPatched() {
  auto& s = context_.settings;
  const bool restart_due = RestartSetting(s) != 0;
  s.MessageText = LangText(context_, kPatchInstalled);
  if (restart_due) s.MessageText = LangText(context_, kRestartNeeded) + u"\r\n" + s.MessageText;
  if (s.RunMode == RunMode::kInteractive) ShowMessage(context_, s.MessageText);
  if (restart_due) {
    const bool suppressed = s.RunMode != RunMode::kInteractive &&
                            (HasSwitch(s.CommandArgs, u"/IU") ||
                             HasSwitch(s.CommandArgs, u"/NORESTART"));
    if (suppressed) {
      s.ExitCode = ExitCode::kRestartNeeded;
    } else {
      install::RestartWindows(context_);
    }
  }
  EndSetup(context_);
}

// While the patch is applied (and until its run ends) Cancel does nothing.
void PatchController::OnCancel() {
  if (context_.settings.InstallInProgress || next_taken_) return;
  context_.settings.ExitCode = ExitCode::kCancelled;
  EndCancelled();
}

void PatchController::OnCloseBox() {
  auto& s = context_.settings;
  if (s.InstallInProgress || next_taken_) return;
  if (s.ExitCode == ExitCode::kSuccess) s.ExitCode = ExitCode::kCancelled;
  EndCancelled();
}

void PatchController::EndCancelled() {
  context_.log.DiscardInstallLog();
  EndSetup(context_);
}

}  // namespace kvx::ui
