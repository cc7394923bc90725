// Translated texts by number, from the language loaded by LoadLanguage.
#pragma once

#include "core/engine_context.h"

namespace kvx::ui {

// Text number n of the current language; empty when the series has none.
// Callers replace "%1" and "%2" with their values.
text::Text LangText(const EngineContext& context, int number);

// Doubles every "&", so that a label or button shows it instead of taking it
// as the mark of an access key.
text::Text EscapeAmpersands(text::TextView text);

}  // namespace kvx::ui
