#include "definition/placeholders.h"

#include <algorithm>

#include "checks/impersonation.h"
#include "definition/placeholders_failure.h"
#include "definition/placeholders_internal.h"

namespace kvx::definition {
namespace {

using namespace placeholders;

void TrackChecksSection(LineState& state, TextView line) {
  const Text upper = text::ToUpper(line);
  if (text::Contains(upper, u"<PREREQUISITES>") || text::Contains(upper, u"<MISCELLANEOUS>")) {
    state.in_checks_section = true;
  }
  if (text::Contains(upper, u"</PREREQUISITES>") || text::Contains(upper, u"</MISCELLANEOUS>")) {
    state.in_checks_section = false;
  }
}

void CorrectLine(LineState& state, Text& line) {
  TrackChecksSection(state, line);
  if (line.find(u'<') == text::npos) return;
  ReplaceFixedPlaceholders(state, line);
  ReplaceSpecialFolders(state, line);
  ReplaceRegistryValues(state, line);
  ReplaceEnvironmentVariables(state, line);
}

}  // namespace

namespace placeholders {

// The placeholder names are upper-case ASCII and need no conversion.
Text UpperName(TextView name) {
  const bool upper_ascii = std::all_of(name.begin(), name.end(), [](char16_t c) {
    return c < 0x80 && !(c >= u'a' && c <= u'z');
  });
  return upper_ascii ? Text(name) : text::ToUpper(name);
}

bool CannotHold(const Text& line, TextView open) {
  const char16_t first = open.empty() ? u'\0' : open[0];
  const bool letter = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
  return !open.empty() && !letter && line.find(first) == text::npos;
}

// Most lines hold no placeholder at all; the upper-cased form is made once per
// call and again only where a value was put in.
void ReplaceEach(Text& line, TextView open, TextView close, const Replacer& replacer) {
  if (CannotHold(line, open)) return;
  const Text open_upper = UpperName(open), close_upper = UpperName(close);
  Text upper = text::ToUpper(line);
  size_t from = 0;
  while (from < line.size()) {
    const size_t start = upper.find(open_upper, from);
    if (start == text::npos) return;
    const size_t inner = start + open.size();
    const size_t close_at = close.empty() ? inner : upper.find(close_upper, inner);
    if (close_at == text::npos) return;
    const size_t end = close_at + close.size();
    auto value = replacer(TextView(line).substr(inner, close_at - inner), start, end);
    if (!value) {
      from = inner;
      continue;
    }
    line.replace(start, end - start, *value);
    upper = text::ToUpper(line);
    from = start + value->size();
  }
}

}  // namespace placeholders

void CorrectFolders(EngineContext& context, std::vector<Text>& lines) {
  LineState state(context);
  try {
    for (Text& line : lines) CorrectLine(state, line);
  } catch (const FileError& error) {
    EndWithCorrectFoldersError(context, error.number);
  } catch (const std::exception&) {
    EndWithCorrectFoldersError(context, kUnexpectedFolderError);
  }
}

void CorrectDefinitionFolders(EngineContext& context, std::vector<Text>& upgrade_lines) {
  if (!checks::ImpersonationWanted(context)) {
    CorrectFolders(context, context.DefinitionLines);
    return;
  }
  checks::StartImpersonation(context);
  CorrectFolders(context, context.DefinitionLines);
  if (checks::Impersonating(context)) checks::EndImpersonation(context);
  CorrectFolders(context, upgrade_lines);
}

}  // namespace kvx::definition
