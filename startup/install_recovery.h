// Recovery of an install that was killed part-way: the journal it left is
// read, every change it announced is undone, and the journal goes, before
// this run changes anything.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

// Shows no window. What was undone goes to the install log once it exists.
// A journal that cannot be read or removed ends setup with an error.
void RecoverInterruptedInstall(EngineContext& context);

}  // namespace kvx::startup
