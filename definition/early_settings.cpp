/*
 * FindKeyValue scans every line and keeps the last match; ReadEarlySettings only chains the three
 * start-up steps.
 */
#include "definition/early_settings.h"

#include "definition/sections.h"
#include "definition/settings_pass.h"

namespace kvx::definition {

text::Text FindKeyValue(const std::vector<text::Text>& lines, text::TextView key,
                        bool at_start) {
  text::Text value;
  for (const auto& line : lines) {
    const auto trimmed = text::Trim(line);
    // The key is matched against the upper-cased line, so it must be given in upper case to match.
    const size_t at = text::ToUpper(trimmed).find(key);
    if (at == text::npos || (at_start && at != 0)) continue;
    value = trimmed.substr(at + key.size());
  }
  return value;
}

void ReadEarlySettings(EngineContext& context) {
  FindSections(context);
  RequireMandatorySections(context);
  RunFirstSettingsPass(context);
}

}  // namespace kvx::definition
