#include "definition/placeholders.h"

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

void ReplaceEach(Text& line, TextView open, TextView close, const Replacer& replacer) {
  size_t from = 0;
  while (from < line.size()) {
    const size_t start = text::FindNoCase(line, open, from);
    if (start == text::npos) return;
    const size_t inner = start + open.size();
    const size_t close_at = close.empty() ? inner : text::FindNoCase(line, close, inner);
    if (close_at == text::npos) return;
    const size_t end = close_at + close.size();
    auto value = replacer(TextView(line).substr(inner, close_at - inner), start, end);
    if (!value) {
      from = inner;
      continue;
    }
    line.replace(start, end - start, *value);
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
