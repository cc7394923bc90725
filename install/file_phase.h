// The file phase of the install: every install item placed at its target.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Walks the install items once, in order. Returns normally, or not at all when
// a fatal item error ends setup; afterwards settings.FileCopyAborted tells
// whether the chosen folder was refused (already rolled back and reported).
void InstallFiles(EngineContext& context);

}  // namespace kvx::install
