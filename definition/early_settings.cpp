#include "definition/early_settings.h"

#include "startup/command_line.h"

namespace kvx::definition {
namespace {

bool FlagValue(const std::vector<text::Text>& lines, text::TextView key, bool fallback) {
  const auto value = FindKeyValue(lines, key);
  return value.empty() ? fallback : text::LeadingNumber(value) != 0;
}

text::Text TypeFromValue(text::TextView value, text::TextView args, text::TextView previous) {
  const auto upper = text::ToUpper(value);
  if (upper == u"PATCH") return u"Patch";
  if (upper == u"APPLICATION") return u"Application";
  if (upper == u"UPGRADEONLY") return u"UpgradeOnly";
  if (upper == u"APPWITHUPGRADE") {
    return startup::HasSwitch(args, u"/UO") ? u"UpgradeOnly" : u"ApplicationWithUpgradeSupport";
  }
  return text::Text(previous);
}

text::Text WizardStyleFromValue(text::TextView value) {
  const auto upper = text::ToUpper(text::Trim(value));
  if (upper.empty() || upper == u"AUTO" || upper == u"CLASSIC") return u"WIZARD1";
  if (upper == u"WIZARD") return u"WIZARD1";
  if (upper == u"WIZARD4" || upper == u"WIZARD5" || upper == u"WIZARD6") return u"WIZARD3";
  return upper;
}

}  // namespace

text::Text FindKeyValue(const std::vector<text::Text>& lines, text::TextView key,
                        bool at_start) {
  text::Text value;
  for (const auto& line : lines) {
    const auto trimmed = text::Trim(line);
    const size_t at = text::ToUpper(trimmed).find(key);
    if (at == text::npos || (at_start && at != 0)) continue;
    value = trimmed.substr(at + key.size());
  }
  return value;
}

void ReadEarlySettings(EngineContext& context) {
  auto& s = context.settings;
  const auto& lines = context.DefinitionLines;
  s.NAME = text::Trim(FindKeyValue(lines, u"NAME:", true));
  const auto version = text::Trim(FindKeyValue(lines, u"VERSION:", true));
  s.VERSION = version.empty() ? text::Text() : u" " + version;
  s.TYPE = TypeFromValue(FindKeyValue(lines, u"TYPE:"), s.CommandArgs, u"Application");
  s.DeclaredType = s.RunTimeType = s.TYPE;
  s.GUITYPE = text::Trim(FindKeyValue(lines, u"GUITYPE:"));
  s.WizardStyle = WizardStyleFromValue(s.GUITYPE);
  if (s.GUITYPE.empty()) s.GUITYPE = u"AUTO";
  s.USELANGUAGE = text::Trim(FindKeyValue(lines, u"USELANGUAGE:"));
  s.MSGONSTARTUP = FindKeyValue(lines, u"MSGONSTARTUP:");
  s.INITIALFOLDER = text::Trim(FindKeyValue(lines, u"INITIALFOLDER:"));
  s.INITIALBASEPATH = text::Trim(FindKeyValue(lines, u"INITIALBASEPATH:"));
  s.KEEPLOGFILE = FlagValue(lines, u"KEEPLOGFILE:", true);
  s.LONGPATHINSTALL = FlagValue(lines, u"LONGPATHINSTALL:", false);
  s.SHOWWELCOME = FlagValue(lines, u"SHOWWELCOME:", true);
  s.NOLIMITOS = FlagValue(lines, u"NOLIMITOS:", false);
  s.INSTALLAS64BIT = FlagValue(lines, u"INSTALLAS64BIT:", false);
  s.ALLOWNONADMIN = FlagValue(lines, u"ALLOWNONADMIN:", false);
  s.BYPASSADMINCHECK = FlagValue(lines, u"BYPASSADMINCHECK:", false);
  s.RunMode = startup::RunModeFromSwitches(s.CommandArgs);
  context.log.keep_log = s.KEEPLOGFILE;
  if (s.LONGPATHINSTALL) context.files.SetWriteSideStripPrefix(false);
}

}  // namespace kvx::definition
