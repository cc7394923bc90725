// Shortcuts: program-group, Start-menu, desktop and other links the
// definition lists, with the uninstaller link.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Creates every link item; records each created link for the uninstaller.
void CreateLinks(EngineContext& context);

}  // namespace kvx::install
