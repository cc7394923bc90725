// How the program started at the end of the install is launched.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

enum LaunchMethod : int {
  kLaunchNormally = 0,
  kLaunchThroughBootstrapper = 1,
  kLaunchThroughUpdateBootstrapper = 2,
  kLaunchWithoutElevation = 3,
  kLaunchAsLoggedOnUser = 4,
};

// program_wants_admin: the program's manifest asks for administrator rights.
// May turn REQUIRESELEVATEDADMIN off for a program started as the logged-on user.
int EndProgramLaunchMethod(EngineContext& context, bool program_wants_admin);

}  // namespace kvx::checks
