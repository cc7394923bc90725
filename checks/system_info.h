// What Windows this is: version numbers, service pack and 64-bit.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// Fills the OS fields of the system facts. Release names join with the
// release tables; until then the header prints the numeric form.
void DetectOperatingSystem(EngineContext& context);

// The OS name for messages: the release name, or "Windows " + major.minor.
text::Text OsDisplayName(const SystemFacts& facts);

}  // namespace kvx::checks
