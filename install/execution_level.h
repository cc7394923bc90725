// The execution level the end program's manifest requests, which decides
// whether it may be started without elevation at the end of the install.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Reads OPENPROGRAM:'s level into OpenProgramLevel; a program that asks for
// administrator rights turns REQUIRESELEVATEDADMIN: on.
void DetectOpenProgramLevel(EngineContext& context);

// "asInvoker", "highestAvailable", "requireAdministrator" or empty: from the
// external manifest (path + ".manifest"), else from the manifest embedded in
// the program (resource 1 of type 24).
text::Text GetRequestedExecutionLevel(EngineContext& context, text::TextView path);

}  // namespace kvx::install
