#include "install/progress.h"

namespace kvx::install {

void ProgressStep(EngineContext& context) {
  if (!context.settings.ProgressEnabled) return;
  if (context.advance_progress_view) context.advance_progress_view();
  context.platform.ui.PumpMessages();
}

void PumpBetweenFiles(EngineContext& context) {
  constexpr uint64_t kPumpInterval = 20;  // milliseconds; the wizard stays responsive
  const uint64_t now = context.platform.clock.TickCount();
  if (now - context.last_file_pump < kPumpInterval) return;
  context.last_file_pump = now;
  context.platform.ui.PumpMessages();
}

}  // namespace kvx::install
