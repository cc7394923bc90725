// Translated texts by number. Until the translation table is carried by the
// engine, the built-in English texts are used.
#pragma once

#include "core/engine_context.h"

namespace kvx::ui {

text::Text LangText(const EngineContext& context, int number);

}  // namespace kvx::ui
