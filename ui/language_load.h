// Loading the display language from the translation file carried by the
// engine (resource RCDATA 20).
#pragma once

#include "core/engine_context.h"

namespace kvx::ui {

inline constexpr int kTranslationResource = 20;

// Reads the language table, chooses a language (requested name; empty or
// "AUTO" chooses from the system's user-interface language) and loads its
// texts and fonts into context.language, replacing what was there. A
// translation file the engine cannot use is reported in a plain message box
// and ends the run.
void LoadLanguage(EngineContext& context, text::TextView requested);

}  // namespace kvx::ui
