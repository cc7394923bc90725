// The folder fields from Windows' own folders.
#pragma once

#include "core/engine_context.h"

namespace kvx::definition {

// Temp, system, Windows, Program Files and application-data folders, each
// without a trailing backslash. Placeholders in the definition are resolved
// against these.
void ResolveFolders(EngineContext& context);

text::Text WithoutTrailingBackslash(text::TextView path);

}  // namespace kvx::definition
