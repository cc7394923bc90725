// Choosing the display language from the language table.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/text.h"
#include "ui/language.h"

namespace kvx::ui {

struct LanguageChoice {
  size_t index = 0;  // into the table
  bool english_in_use = false;
  text::Text primary_font, fallback_font;
};

using FontInstalled = std::function<bool(text::TextView face)>;

// The requested language (empty or "AUTO": automatic), else the one matching
// the user-interface language identifier, else the first. A language whose
// fonts are not installed gives way to ENGLISH. The table must not be empty.
LanguageChoice ChooseLanguage(const std::vector<LanguageEntry>& table, text::TextView requested,
                              uint16_t ui_language, const FontInstalled& installed);

}  // namespace kvx::ui
