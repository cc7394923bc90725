#include "install/progress.h"

namespace kvx::install {

void ProgressStep(EngineContext& context) {
  if (!context.settings.ProgressEnabled) return;
  if (context.AdvanceProgressView) context.AdvanceProgressView();
  context.platform.ui.PumpMessages();
}

}  // namespace kvx::install
