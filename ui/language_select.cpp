/*
 * Chooses the table index of the display language and the fonts to use with it. Select tries a
 * name request, then the system UI language identifier, then the first entry. SettleFonts splits
 * the entry's font field and tests it with the caller's installed check. When the fonts fail,
 * ChooseLanguage runs Select once more, asking for ENGLISH.
 */
#include "ui/language_select.h"

#include <algorithm>
#include <optional>

namespace kvx::ui {
namespace {

using text::Text;
using text::TextView;

constexpr uint16_t kEnglishPrimary = 0x09;

bool Lists(const std::vector<uint16_t>& ids, uint16_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IsRequest(TextView requested) {
  return !requested.empty() && !text::EqualsNoCase(requested, u"AUTO");
}

std::optional<size_t> ByName(const std::vector<LanguageEntry>& table, TextView requested) {
  std::optional<size_t> found;
  for (size_t i = 0; i < table.size(); ++i) {
    if (text::EqualsNoCase(table[i].name, requested)) found = i;  // the last match wins
  }
  return found;
}

// A language listing the sub-language exactly ends the search; one without a
// sub-language list is kept unless a better one turns up.
std::optional<size_t> ByUiLanguage(const std::vector<LanguageEntry>& table, uint16_t ui_language) {
  // The primary language sits in the low 10 bits and the sub-language above them: 0x0409 gives
  // primary 0x09 and sub 1.
  const uint16_t primary = ui_language & 0x3FF;
  const uint16_t sub = ui_language >> 10;
  std::optional<size_t> provisional;
  for (size_t i = 0; i < table.size(); ++i) {
    if (!Lists(table[i].primary_ids, primary)) continue;
    // Entries lacking the primary are skipped; an exact sub-language match returns at once, while
    // among entries without a sub list the last one is kept.
    if (table[i].sub_ids.empty()) {
      provisional = i;
    } else if (Lists(table[i].sub_ids, sub)) {
      return i;
    }
  }
  return provisional;
}

LanguageChoice Select(const std::vector<LanguageEntry>& table, TextView requested,
                      uint16_t ui_language) {
  LanguageChoice choice;
  if (IsRequest(requested)) {
    if (auto index = ByName(table, requested)) {
      choice.index = *index;
      // English counts as in use when the request contains ENGLISH anywhere or the entry lists the
      // English primary identifier.
      choice.english_in_use = text::ContainsNoCase(requested, u"ENGLISH") ||
                              Lists(table[*index].primary_ids, kEnglishPrimary);
      return choice;
    }
  }
  if (auto index = ByUiLanguage(table, ui_language)) {
    choice.index = *index;
    choice.english_in_use = Lists(table[*index].primary_ids, kEnglishPrimary);
    return choice;
  }
  choice.index = 0;
  // With no match the first entry is used, and English counts as in use only if its name contains
  // ENGLISH.
  choice.english_in_use = text::ContainsNoCase(table[0].name, u"ENGLISH");
  return choice;
}

// False when the language's fonts are missing and it should give way to English.
bool SettleFonts(LanguageChoice& choice, const LanguageEntry& language,
                 const FontInstalled& installed) {
  const TextView fonts = language.fonts;
  const size_t comma = fonts.find(u',');
  choice.primary_font = text::Trim(fonts.substr(0, comma));
  choice.fallback_font = comma == text::npos ? Text() : text::Trim(fonts.substr(comma + 1));
  // An empty primary font needs no test; a missing primary is replaced by an installed fallback.
  if (choice.primary_font.empty() || installed(choice.primary_font)) return true;
  if (!choice.fallback_font.empty() && installed(choice.fallback_font)) {
    choice.primary_font = choice.fallback_font;
    return true;
  }
  // Missing fonts are tolerated for an English choice or a SEGOE UI primary; otherwise false makes
  // the caller retry with ENGLISH.
  return choice.english_in_use || text::EqualsNoCase(choice.primary_font, u"SEGOE UI");
}

}  // namespace

LanguageChoice ChooseLanguage(const std::vector<LanguageEntry>& table, TextView requested,
                              uint16_t ui_language, const FontInstalled& installed) {
  LanguageChoice choice = Select(table, requested, ui_language);
  if (SettleFonts(choice, table[choice.index], installed)) return choice;
  // English is asked for once only: a table without it must not loop.
  choice = Select(table, u"ENGLISH", ui_language);
  // The second font check cannot trigger another retry. Without an ENGLISH entry, Select falls
  // back to the UI language or the first entry.
  SettleFonts(choice, table[choice.index], installed);
  return choice;
}

}  // namespace kvx::ui
