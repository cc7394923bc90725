// Registering an installed font with the system and in the registry.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

inline constexpr int kFontAlreadyInstalled = -2;

// > 0: fonts added; kFontAlreadyInstalled; 0: failure. Registry values it
// wrote are added to the uninstall registry lines.
int InstallFontAdmin(EngineContext& context, text::TextView path, text::TextView file_name);

// The rollback's part: the Fonts values this run wrote (its uninstall registry
// lines name them) are deleted, so no entry names a font file that is gone.
void RemoveInstalledFontValues(EngineContext& context);

}  // namespace kvx::install
