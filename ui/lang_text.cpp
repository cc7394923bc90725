/*
 * Looks up numbered texts of the loaded language, giving empty text for absent numbers, and
 * doubles ampersands for captions.
 */
#include "ui/lang_text.h"

namespace kvx::ui {

text::Text LangText(const EngineContext& context, int number) {
  const auto& texts = context.language.texts;
  const auto it = texts.find(number);
  return it == texts.end() ? text::Text() : it->second;
}

text::Text EscapeAmpersands(text::TextView text) { return text::ReplaceAll(text, u"&", u"&&"); }

}  // namespace kvx::ui
