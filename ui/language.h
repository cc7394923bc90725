// The display language in use: the language table of the translation file,
// the chosen language's texts and the font its windows use.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/text.h"

namespace kvx::ui {

// One "ADDLANGUAGE:" line of the translation file.
struct LanguageEntry {
  text::Text name;                     // upper case, e.g. "ENGLISH"
  std::vector<uint16_t> primary_ids;   // primary language identifiers
  std::vector<uint16_t> sub_ids;       // empty: any sub-language
  text::Text fonts;                    // "primary" or "primary,fallback"
  int font_mode = 0;                   // 0 designed sizes, 1 and 2 larger labels
  int char_set = 1;
  int series = 0;                      // number of the text series
};

struct LanguageState {
  std::vector<LanguageEntry> table;  // in file order
  text::Text name;                   // current language ("UI Language: " in the log)
  int series = 0;
  text::Text primary_font, fallback_font;
  int font_mode = 0;
  int char_set = 1;
  bool english_in_use = true;  // the built-in English texts are shown
  std::map<int, text::Text> texts;  // the current series by number
};

}  // namespace kvx::ui
