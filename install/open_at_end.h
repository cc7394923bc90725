// The program and the readme offered at the end of the installation.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Starts the end program (OPENPROGRAM:) the way the account model asks for:
// handed to the bootstrapper that started the engine through its return file,
// started without elevation, started as the logged-on user, or started normally.
void OpenAtEnd(EngineContext& context, text::TextView command);

// OPENREADME:, a text readme opened in Notepad.
void OpenReadme(EngineContext& context);

}  // namespace kvx::install
