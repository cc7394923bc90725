/*
 * Parses the translation file's lines. The run of language lines near its top becomes a table of
 * LanguageEntry values, and one numbered series block becomes a map from text number to text.
 * Fields are trimmed, so spaces around separators do not matter.
 */
#include "ui/language_file.h"

namespace kvx::ui {
namespace {

using text::Text;
using text::TextView;

constexpr TextView kLanguageKey = u"ADDLANGUAGE:";
constexpr size_t kLanguageFields = 7;

// Always returns at least one part: an empty input gives one empty part, and "a;;b" gives three
// with an empty middle one, so field positions stay fixed.
std::vector<Text> Split(TextView s, char16_t separator) {
  std::vector<Text> parts;
  size_t start = 0;
  for (size_t p = s.find(separator); p != text::npos; p = s.find(separator, start)) {
    parts.emplace_back(text::Trim(s.substr(start, p - start)));
    start = p + 1;
  }
  parts.emplace_back(text::Trim(s.substr(start)));
  return parts;
}

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Comma-separated hexadecimal identifiers; entries that are not hexadecimal
// are left out.
std::vector<uint16_t> ReadIds(TextView list) {
  std::vector<uint16_t> ids;
  if (list.empty()) return ids;
  for (const Text& item : Split(list, u',')) {
    // More than four hex digits cannot fit 16 bits, so such items are dropped like empty ones
    // instead of being truncated.
    if (item.empty() || item.size() > 4) continue;
    uint16_t value = 0;
    bool valid = true;
    for (char16_t c : item) {
      const int digit = HexValue(c);
      if (digit < 0) {
        valid = false;
        break;
      }
      value = static_cast<uint16_t>(value * 16 + digit);
    }
    if (valid) ids.push_back(value);
  }
  return ids;
}

int NumberOr(const Text& field, int empty_value) {
  return field.empty() ? empty_value : static_cast<int>(text::LeadingInteger(field));
}

std::optional<LanguageEntry> ReadLanguageLine(TextView rest) {
  const auto fields = Split(rest, u';');
  // The seven fields are name; primary ids; sub ids; fonts; font mode; character set; series. Any
  // further fields are ignored.
  if (fields.size() < kLanguageFields) return std::nullopt;
  LanguageEntry entry;
  entry.name = fields[0];
  entry.primary_ids = ReadIds(fields[1]);
  if (entry.name.empty() || fields[1].empty()) return std::nullopt;
  // Unlike the skipped lines above, a missing series number aborts the whole read.
  if (fields[6].empty()) throw TranslationError{u"Error: A language translation could not be loaded."};
  entry.sub_ids = ReadIds(fields[2]);
  entry.fonts = fields[3];
  entry.font_mode = NumberOr(fields[4], 0);
  entry.char_set = NumberOr(fields[5], 1);
  entry.series = NumberOr(fields[6], 0);
  return entry;
}

size_t FindLine(const std::vector<Text>& lines, TextView marker, size_t from) {
  for (size_t i = from; i < lines.size(); ++i) {
    if (text::FindNoCase(lines[i], marker) != text::npos) return i;
  }
  return text::npos;
}

}  // namespace

std::vector<LanguageEntry> ReadLanguageLines(const std::vector<Text>& lines) {
  std::vector<LanguageEntry> table;
  for (const Text& raw : lines) {
    const Text line = text::Trim(raw);
    if (!text::StartsWithNoCase(line, kLanguageKey)) {
      // Lines before the first language line are passed over; the first other line after it ends
      // the table.
      if (!table.empty()) break;
      continue;
    }
    if (auto entry = ReadLanguageLine(text::Trim(TextView(line).substr(kLanguageKey.size())))) {
      table.push_back(std::move(*entry));
    }
  }
  return table;
}

std::optional<std::map<int, Text>> ReadSeries(const std::vector<Text>& lines, int series) {
  const Text number = text::FromInt(series);
  // For series 3 the markers are "[BEGINSERIES:3]" and "[ENDSERIES:3]"; the closing bracket keeps
  // series 30 from matching, and either marker may sit anywhere in a line, in any case.
  const size_t begin = FindLine(lines, u"[BEGINSERIES:" + number + u"]", 0);
  if (begin == text::npos) return std::nullopt;
  // The end marker is searched only after the begin line.
  const size_t end = FindLine(lines, u"[ENDSERIES:" + number + u"]", begin + 1);
  if (end == text::npos) return std::nullopt;
  std::map<int, Text> texts;
  for (size_t i = begin + 1; i < end; ++i) {
    const TextView line = lines[i];
    const size_t equals = line.find(u'=');
    if (equals == text::npos) continue;
    const Text key = text::Trim(line.substr(0, equals));
    if (key.empty()) continue;
    // The key's leading digits give the number; a later line with the same number overwrites an
    // earlier one.
    const int n = static_cast<int>(text::LeadingInteger(key));
    texts[n] = text::Trim(line.substr(equals + 1));
  }
  return texts;
}

}  // namespace kvx::ui
