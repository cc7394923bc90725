// The end of a wizard run: OK on the finish screen, and Cancel (the close box
// too) before, while and after installing.
#include "install/cancel_install.h"
#include "core/run_decisions.h"
#include "install/open_at_end.h"
#include "install/open_for_user.h"
#include "install/restart_windows.h"
#include "core/run_end.h"
#include "ui/install_start_internal.h"
#include "ui/wizard_controller.h"

namespace kvx::ui {

void WizardController::OnFinish() {
  if (!finish_screen_ || finishing_) return;
  finishing_ = true;
  const auto& s = context_.settings;
  if (!s.MSGONSUCCESSEND.empty()) ShowMessage(context_, s.MSGONSUCCESSEND);
  if (page_.reboot.visible && !page_.reboot.checked) {
    if (view_) view_->Hide();
    install::RestartWindows(context_);
  }
  if (page_.finish_program.visible && page_.finish_program.checked) {
    install::OpenAtEnd(context_, s.OPENPROGRAM);
  }
  if (page_.readme.visible && page_.readme.checked) install::OpenReadme(context_);
  OpenInstallUrl();
  EndRun(RestartSetting(s) != 0 ? ExitCode::kRestartNeeded : ExitCode::kSuccess);
}

void WizardController::OnCancel() {
  if (finish_screen_) {
    OpenInstallUrl();
    EndRun(ExitCode::kSuccess);
  }
  // While installing the sequence decides; between its cancel windows nothing happens.
  if (WhichScreen == WizardScreen::kInstalling) {
    install::CancelInstall(context_);
    return;
  }
  EndRun(ExitCode::kCancelled);
}

void WizardController::EndRun(ExitCode code) {
  context_.settings.ExitCode = code;
  EndSetup(context_);
}

// The shell opens what it is given: only web addresses, never a file or program.
void WizardController::OpenInstallUrl() {
  const text::Text address = text::Trim(context_.settings.OPENURLINSTALL);
  if (!text::StartsWithNoCase(address, u"http://") &&
      !text::StartsWithNoCase(address, u"https://")) {
    return;
  }
  install::OpenAddressForUser(context_, address);
}

}  // namespace kvx::ui
