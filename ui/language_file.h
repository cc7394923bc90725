// Reading the translation file: the language lines at its top and the
// numbered text series further down.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "core/text.h"
#include "ui/language.h"

namespace kvx::ui {

// A translation file the engine cannot use; the message is for the user.
struct TranslationError {
  text::Text message;
};

// The "ADDLANGUAGE:" lines in file order. Lines with fewer than seven fields,
// an empty name or no primary identifier are skipped; a line without series
// number throws TranslationError.
std::vector<LanguageEntry> ReadLanguageLines(const std::vector<text::Text>& lines);

// The texts between "[BEGINSERIES:n]" and "[ENDSERIES:n]"; nothing when either
// marker is missing.
std::optional<std::map<int, text::Text>> ReadSeries(const std::vector<text::Text>& lines,
                                                    int series);

}  // namespace kvx::ui
