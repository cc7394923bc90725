// How the search for an installed version judges the run's account, and how
// it ends a run it refuses.
#include "install/installed_versions_internal.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "startup/startup_audio.h"
#include "ui/splash_view.h"

namespace kvx::install::installed {

namespace {
constexpr int kTreatedAdministratorMode = 102;
}  // namespace

bool IsStandardUserInstall(const EngineContext& context) {
  return context.settings.ALLOWNONADMIN == 1 && !context.account.IsAdmin;
}

bool IsTreatedAdministrator(const EngineContext& context) {
  return context.account.InstallMode == kTreatedAdministratorMode;
}

bool UnderCurrentUser(const InstalledEntry& entry) {
  return entry.root == platform::RegistryRoot::kCurrentUser;
}

bool SameAccount(TextView a, TextView b) {
  return text::EqualsNoCase(text::Trim(a), text::Trim(b));
}

int ShowSearchMessage(EngineContext& context, const ui::NoticeRequest& request) {
  // The splash would stand over a box centred on it.
  if (context.splash_window) context.splash_window->Close();
  return ui::ShowNotice(context, request);
}

void EndSearch(EngineContext& context, const Refusal& refusal) {
  startup::StopAudio(context);
  auto& settings = context.settings;
  settings.MessageText = refusal.message;
  if (settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, refusal.reason, refusal.detail);
  } else if (refusal.show) {
    ui::NoticeRequest request;
    request.message = refusal.message;
    request.title = refusal.title;
    ShowSearchMessage(context, request);
  }
  settings.ExitCode = refusal.code;
  EndSetup(context);
}

}  // namespace kvx::install::installed
