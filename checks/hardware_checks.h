// The definition's hardware minimums: memory, processor speed and count,
// display resolution and colour depth. All are measured first; the first
// that fails, in that order, ends the run (exit codes 31 to 34).
#pragma once

#include <optional>

#include "core/engine_context.h"

namespace kvx::checks {

struct HardwareFailure {
  text::Text message;  // in the display language
  text::Text reason;   // English, for the error-return file
  ExitCode code;
};

// Measures what the definition asks for (filling the system facts) and
// describes the first unmet minimum. An unmeasurable value never fails.
std::optional<HardwareFailure> FindHardwareFailure(EngineContext& context);

// Ends the run on the first unmet minimum. Under "/BYPASSCHECKS" nothing is
// measured; in diagnostic mode everything is measured and nothing reported.
void CheckHardware(EngineContext& context);

}  // namespace kvx::checks
