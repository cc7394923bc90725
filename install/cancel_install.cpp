#include "install/cancel_install.h"

#include "install/install_failure.h"
#include "install/install_journal.h"
#include "install/rollback.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::install {
namespace {

constexpr int kCancelledText = 72;

void LogCancel(EngineContext& context) {
  context.log.LogLine(u"**USER CANCELLED INSTALLATION!**");
  context.log.LogLine(u"");
  context.log.LogLine(u"**INSTALL FAILED!**");
}

void ShowCancelled(EngineContext& context) {
  if (context.settings.RunMode == RunMode::kVerySilent) return;
  ShowMessage(context, ui::LangText(context, kCancelledText));
}

}  // namespace

bool CancelInstall(EngineContext& context) {
  auto& s = context.settings;
  if (!s.InstallContinues || !s.CancelAllowed) return false;
  LogCancel(context);
  if (s.UninstallFileWritten) {
    context.log.CloseInstallLog();
    context.log.DiscardInstallLog();
    // Without a started uninstaller nothing was undone: no "cancelled" message
    // then, and the journal stays for the next start to roll the install back.
    if (RunNewUninstaller(context, context.records.UninstallDataPath)) {
      RemoveInstallJournal(context);
      ShowCancelled(context);
    }
  } else {
    RollbackInstall(context);
    context.log.CloseInstallLog();
    ShowCancelled(context);
    context.log.DiscardInstallLog();
  }
  s.ExitCode = ExitCode::kCancelled;
  EndSetup(context);
}

}  // namespace kvx::install
