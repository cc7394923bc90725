// After start-up: the diagnostic run, the wizard, or the unattended install.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

// Never returns: every path ends in EndSetup.
[[noreturn]] void HandOver(EngineContext& context);

}  // namespace kvx::startup
