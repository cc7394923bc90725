// Whether a standard user can perform the whole install, and the base folder
// such an install uses.
#pragma once

#include "core/engine_context.h"

namespace kvx::definition {

// True when nothing the install touches needs an administrator; sets
// PerUserBaseFolder on the way. For a standard user with ALLOWNONADMIN:1.
bool NonAdminInstallCheck(EngineContext& context);

}  // namespace kvx::definition
