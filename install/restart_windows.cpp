#include "install/restart_windows.h"

namespace kvx::install {

void RestartWindows(EngineContext& context) {
  context.settings.ExitCode = ExitCode::kRestartNeeded;
}

}  // namespace kvx::install
