/*
 * Reads switches from the engine's command arguments by upper-casing the text and searching it for
 * switch text anywhere, without splitting it into words. A switch that carries a value ("/D=",
 * "/LANGFORCE:") finds its key in the upper-cased copy. The value is then cut from the text at the
 * same position and ends at a closing quote or at the next "/".
 */
#include "core/switches.h"

namespace kvx {
namespace {

using text::npos;
using text::Text;
using text::TextView;

// The value of a switch: from `from` up to the next "/" after the switch at
// `at`, or to the end, trimmed.
Text ValueUpToNextSlash(TextView args, size_t at, size_t from) {
  // The search starts one past the switch's own leading "/", so the value runs up to the next
  // switch: "/D=C:\Apps /S" gives "C:\Apps".
  const size_t slash = args.find(u'/', at + 1);
  if (slash == npos) return text::Trim(args.substr(from));
  return text::Trim(args.substr(from, slash - from));
}

}  // namespace

bool HasSwitch(TextView command_args, TextView switch_text) {
  return text::ToUpper(command_args).find(text::ToUpper(switch_text)) != npos;
}

bool IsDiagnosticMode(TextView command_args) {
  // Case is ignored, but the whole text must match, so "/diag /S" does not count.
  return text::EqualsNoCase(command_args, u"/DIAG");
}

RunMode RunModeFromSwitches(TextView command_args) {
  const Text upper = text::ToUpper(command_args);
  // The very-silent spellings are tested first, so "/QUIET /PASSIVE" gives kVerySilent; with
  // neither group present the result is kInteractive.
  for (TextView very_silent : {u"/SILENT", u"/VERYSILENT", u"/QUIET"}) {
    if (text::Contains(upper, very_silent)) return RunMode::kVerySilent;
  }
  return text::Contains(upper, u"/PASSIVE") ? RunMode::kPassive : RunMode::kInteractive;
}

std::optional<Text> InstallFolderSwitch(TextView command_args) {
  constexpr TextView kSwitch = u"/D=";
  const size_t p = text::ToUpper(command_args).find(kSwitch);
  if (p == npos) return std::nullopt;
  const size_t value = p + kSwitch.size();
  Text folder;
  // A value that opens with a quote ends at the next quote, so in "/D=\"C:\My Apps\" /S" the blank
  // inside is kept. With no closing quote, the up-to-slash rule applies and the opening quote
  // stays in the value.
  const size_t close = value < command_args.size() && command_args[value] == u'"'
                           ? command_args.find(u'"', value + 1)
                           : npos;
  if (close != npos) {
    folder = text::Trim(command_args.substr(value + 1, close - value - 1));
  } else {
    folder = ValueUpToNextSlash(command_args, p, value);
  }
  // An empty value ("/D=", "/D=\"\"") would send the installation to the
  // current directory; the default folder stays instead.
  if (folder.empty()) return std::nullopt;
  return folder;
}

std::optional<Text> LanguageForceSwitch(TextView command_args) {
  constexpr TextView kSwitch = u"/LANGFORCE:";
  const Text args = text::Trim(command_args);
  const size_t p = text::ToUpper(args).find(kSwitch);
  if (p == npos) return std::nullopt;
  return ValueUpToNextSlash(args, p, p + kSwitch.size());
}

bool WantsHelp(TextView command_args) {
  const Text upper = text::ToUpper(command_args);
  return text::Contains(upper, u"/?") || text::Contains(upper, u"/HELP");
}

bool StartedByBootstrapper(TextView command_args) {
  const Text upper = text::ToUpper(command_args);
  return text::Contains(upper, u"/BS") || text::Contains(upper, u"/IBS");
}

}  // namespace kvx
