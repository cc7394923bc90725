// What happens to the prerequisites that failed at start-up: the run stops,
// the missing-requirement window offers the component, or included
// installers are kept for the install sequence.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

void HandleFailedPrerequisites(EngineContext& context);

}  // namespace kvx::checks
