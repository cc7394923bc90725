// Whether the wizard can show its animated picture: a support program puts
// the picture's player in place, and its two files decide.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

// Runs the support program unless SHOWANIMATION: is off; the animation is
// available only when "Gif89.dll" is in the system folder and "KVXTEMP.GIF"
// in the temp folder afterwards. An unavailable animation stays off for the
// whole run.
void PrepareAnimationSupport(EngineContext& context);

}  // namespace kvx::startup
