// Recovery of an upgrade that was interrupted while the old version's files
// were parked in the temp folder.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

void RecoverInterruptedUpgrade(EngineContext& context);

}  // namespace kvx::startup
