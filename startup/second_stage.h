// The second start-up stage: checks, account, installed versions, the full
// settings and the default installation folder.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

void InitialLoad(EngineContext& context);

// Base folder + "\" + INITIALFOLDER, else base folder + "\" + name + version.
text::Text DefaultInstallFolder(const SetupSettings& settings, text::TextView base_folder);

}  // namespace kvx::startup
