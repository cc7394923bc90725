// The start-up step of the custom prerequisites: evaluate them all (a 64-bit
// install on 64-bit Windows with redirection off around it) and handle those
// that failed, unless the checks are bypassed or only diagnosed.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

void CheckCustomPrerequisites(EngineContext& context);

}  // namespace kvx::checks
