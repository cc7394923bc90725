// Who the running engine is: its folder, name, version and title.
#pragma once

#include "core/engine_context.h"

namespace kvx::startup {

// Version numbers compiled into the engine; used when its own version
// resource cannot be read.
inline constexpr EngineVersionNumbers kRuntimeVersion{9, 0, 1};

void ReadEngineIdentity(EngineContext& context);
// The FileDescription becomes the plain message boxes' caption unless it names
// the builder itself; a text longer than 39 characters is replaced by "Setup".
void ReadApplicationTitle(EngineContext& context);
// major.minor, or the word after "KVX SETUP V" in Comments/Comments2 when the
// major number is 0.
void ReadBuilderVersion(EngineContext& context);

text::Text EngineProgramPath(const EngineContext& context);

}  // namespace kvx::startup
