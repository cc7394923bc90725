// Text helpers shared by the statement parsers.
#include <cmath>

#include "definition/item_parser.h"

namespace kvx::definition::stmt {

// upper is built from trimmed, which works because trimmed is declared first and so initialised
// first.
Line::Line(text::TextView raw) : trimmed(text::Trim(raw)), upper(text::ToUpper(trimmed)) {}

text::Text Line::Cut(size_t from, size_t to) const {
  // A start at or past the end gives an empty value, so a key that ends the line yields an empty
  // string rather than an error.
  if (from >= trimmed.size()) return {};
  if (to == text::npos || to > trimmed.size()) to = trimmed.size();
  // An end before the start, such as a marker found ahead of the key, is a definition error.
  if (to < from) throw StatementError{kMissingValuesMessage};
  return trimmed.substr(from, to - from);
}

std::optional<text::Text> Line::ValueOf(text::TextView key) const {
  const size_t at = Find(key);
  if (at == text::npos) return std::nullopt;
  return Cut(at + key.size());
}

int16_t Number16(text::TextView value) {
  const double rounded = text::RoundHalfEven(text::LeadingNumber(value));
  // The negated range test also rejects NaN; 2.5 rounds to 2, while 32767.5 rounds to 32768 and is
  // rejected.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw StatementError{kMissingValuesMessage};
  return static_cast<int16_t>(rounded);
}

bool Flag(text::TextView value) { return text::LeadingNumber(value) != 0; }

void EnsureRoom(size_t used, size_t capacity) {
  if (used >= capacity) throw StatementError{kMissingValuesMessage};
}

text::Text DropLeadingBackslash(text::TextView s) {
  if (!s.empty() && s.front() == u'\\') s.remove_prefix(1);
  return text::Text(s);
}

text::Text ValueName(text::TextView name) {
  return text::EqualsNoCase(name, u"(DEFAULT)") ? text::Text() : text::Text(name);
}

bool AimsWildcardAtSystemFolder(const Line& line, text::TextView system_folder_upper) {
  if (!line.Has(u"*.")) return false;
  // An unknown system folder must not make every wildcard line match.
  return (!system_folder_upper.empty() && line.Has(system_folder_upper)) ||
         line.Has(u"<SYSTEMFOLDER32BIT>") || line.Has(u"<SYSTEMFOLDER64BIT>");
}

}  // namespace kvx::definition::stmt
