// The folder fields from Windows' own folders, each without a trailing
// backslash. Look-ups never fail: each has its chain of fallbacks.
#pragma once

#include "core/engine_context.h"

namespace kvx::definition {

// Temp, Windows, system, 32-bit system, fonts and application-data folders,
// and the scratch folder.
void ResolveSystemFolders(EngineContext& context);

// Program Files and Common Files matching the install's bitness; then the
// registry view of the install.
void ResolveProgramFiles(EngineContext& context);

// Both of the above, in that order.
void ResolveFolders(EngineContext& context);

// The shell's special folder by CSIDL as the shell gives it; empty when it
// gives none.
text::Text ShellFolder(EngineContext& context, int csidl);

text::Text WithoutTrailingBackslash(text::TextView path);

}  // namespace kvx::definition
