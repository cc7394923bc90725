// The tests for the switches in the engine's command arguments. Switches are
// found anywhere in the upper-cased arguments, without tokenising.
#pragma once

#include <optional>

#include "core/setup_settings.h"
#include "core/text.h"

namespace kvx {

// switch_text in capitals.
bool HasSwitch(text::TextView command_args, text::TextView switch_text);
// "/DIAG" counts only as the whole argument text.
bool IsDiagnosticMode(text::TextView command_args);
RunMode RunModeFromSwitches(text::TextView command_args);
// The folder after "/D=", quoted or up to the next "/"; nothing when absent or empty.
std::optional<text::Text> InstallFolderSwitch(text::TextView command_args);
// The language name after "/LANGFORCE:", up to the next "/".
std::optional<text::Text> LanguageForceSwitch(text::TextView command_args);
bool WantsHelp(text::TextView command_args);
// Started by either bootstrapper: "/BS", or "/IBS" (which does not contain
// "/BS" as text, so a plain HasSwitch(args, "/BS") misses it).
bool StartedByBootstrapper(text::TextView command_args);

}  // namespace kvx
