// The end of an installed run that shows no finish screen.
#include "install/open_at_end.h"
#include "core/run_decisions.h"
#include "install/restart_windows.h"
#include "core/switches.h"
#include "core/run_end.h"
#include "ui/install_start_internal.h"

namespace kvx::ui::install_start {

void EndWithoutFinishScreen(EngineContext& context) {
  auto& s = context.settings;
  const bool restart_due = RestartSetting(s) != 0;
  if (s.RunMode != RunMode::kInteractive) {
    if (restart_due) {
      const bool suppressed = HasSwitch(s.CommandArgs, u"/IU") ||
                              HasSwitch(s.CommandArgs, u"/NORESTART");
      if (!suppressed) install::RestartWindows(context);
    } else if (!s.OPENPROGRAM.empty() && !HasSwitch(s.CommandArgs, u"/NOAUTORUN")) {
      install::OpenAtEnd(context, s.OPENPROGRAM);
    }
  }
  if (restart_due) s.ExitCode = ExitCode::kRestartNeeded;
  EndSetup(context);
}

}  // namespace kvx::ui::install_start
