/*
 * Splits text at line feeds: "a\r\nb\n" gives "a" and "b", a trailing line feed adds no empty
 * line, and empty text gives no lines.
 */
#include "definition/definition_lines.h"

namespace kvx::definition {

std::vector<text::Text> CutLines(text::TextView definition) {
  std::vector<text::Text> lines;
  size_t start = 0;
  while (start < definition.size()) {
    size_t end = definition.find(u'\n', start);
    const bool last = end == text::npos;
    if (last) end = definition.size();
    size_t stop = end;
    if (!last && stop > start && definition[stop - 1] == u'\r') --stop;
    lines.emplace_back(definition.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace kvx::definition
