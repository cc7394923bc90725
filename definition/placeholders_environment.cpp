// <%NAME%> and <&H%NAME%>: an environment variable, read in the identity the
// engine works in.
#include "checks/impersonation.h"
#include "definition/placeholders.h"
#include "definition/placeholders_internal.h"

namespace kvx::definition::placeholders {
namespace {

Text EnvironmentValue(EngineContext& context, TextView name) {
  if (checks::Impersonating(context)) return checks::UserEnvironmentValue(context, name);
  return context.platform.system.GetEnvironmentVariable(name).value_or(Text());
}

// Windows before Vista has no PUBLIC folder; the all-users profile takes its place.
Text VariableValue(EngineContext& context, TextView name) {
  Text value = EnvironmentValue(context, name);
  if (value.empty() && context.system.OsMajor < 6 && text::EqualsNoCase(name, u"PUBLIC")) {
    value = EnvironmentValue(context, u"ALLUSERSPROFILE");
  }
  return value.empty() ? Text(kFolderNotFound) : value;
}

}  // namespace

void ReplaceEnvironmentVariables(LineState& state, Text& line) {
  auto replace = [&](TextView name, size_t, size_t) -> std::optional<Text> {
    return VariableValue(state.context, name);
  };
  ReplaceEach(line, u"<%", u"%>", replace);
  ReplaceEach(line, u"<&H%", u"%>", replace);
}

}  // namespace kvx::definition::placeholders
