// <DISCLAIMER>: the licence agreement or information text, or a file per
// display language.
#include "definition/item_parser.h"

namespace kvx::definition {

DisclaimerValues ParseDisclaimerSection(SectionLines lines, text::TextView language_name) {
  const text::Text language = text::ToUpper(language_name);
  DisclaimerValues values;
  text::Text fallback_file;
  bool language_file = false;
  for (const auto& raw : lines) {
    const stmt::Line line(raw);
    if (const size_t use = line.Find(u"<USE>"); use != text::npos) {
      // Blanks around the marker belong to the name and the file.
      const text::Text name = line.upper.substr(0, use);
      const text::Text file = line.Cut(use + 5);
      if (name == language) {
        values.file = file;
        language_file = true;
      }
      if (name == u"DEFAULT") fallback_file = file;
      continue;
    }
    const auto disclaimer_type = line.ValueOf(u"DISCLAIMERTYPE:");
    const auto text_type = line.ValueOf(u"TEXTTYPE:");
    if (disclaimer_type) values.DISCLAIMERTYPE = stmt::Number16(*disclaimer_type);
    if (text_type) values.TEXTTYPE = stmt::Number16(*text_type);
    if (!disclaimer_type && !text_type) values.text += line.trimmed + u"\r\n";
  }
  if (!language_file) values.file = fallback_file;
  return values;
}

}  // namespace kvx::definition
