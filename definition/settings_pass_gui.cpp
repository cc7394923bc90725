// <GUI>: wizard style and pictures, check boxes, splash, progress and messages.
#include "definition/settings_pass_keys.h"

namespace kvx::definition::settings {
namespace {

using S = SetupSettings;

void ReadGuiType(const KeyRead& r) {
  auto& s = r.settings();
  auto value = r.UpperRest();
  s.WizardVariant.clear();
  if (value == u"CLASSIC") value = u"AUTO";
  if (value == u"WIZARD") value = u"WIZARD1";
  if (value == u"WIZARD4" || value == u"WIZARD5" || value == u"WIZARD6") {
    s.WizardVariant = value;
    value = u"WIZARD3";
  }
  s.GUITYPE = value;
}

void ResetGuiType(DefinitionSettings& s) {
  s.GUITYPE = u"AUTO";
  s.WizardVariant.clear();
}

// Pictures lie in the installation source folder; empty keeps the built-in one.
text::Text PicturePath(const SetupSettings& s, text::TextView value) {
  if (value.empty()) return {};
  const auto separator = text::StartsWith(value, u"\\") ? u"" : u"\\";
  return s.InstallSourceFolder + separator + text::Text(value);
}

void ReadLeftImage(const KeyRead& r) {
  r.settings().WIZARDLEFTIMAGE = PicturePath(r.settings(), r.UpperRest());
}
void ReadSmallImage(const KeyRead& r) {
  r.settings().WIZARDSMALLIMAGE = PicturePath(r.settings(), r.UpperRest());
}

// Once start-up found the animation unusable the second pass cannot turn it on.
void ReadShowAnimation(const KeyRead& r) {
  auto& s = r.settings();
  if (r.pass == SettingsPass::kSecond && !s.AnimationAvailable) return;
  s.SHOWANIMATION = text::LeadingNumber(r.Rest()) == 1;
}

const KeyRule kGuiKeys[] = {
    {u"GUITYPE:", &ReadGuiType, &ResetGuiType, kFirstPass},
    {u"WIZARDLEFTIMAGE:", &ReadLeftImage, &ResetField<&S::WIZARDLEFTIMAGE>},
    {u"WIZARDSMALLIMAGE:", &ReadSmallImage, &ResetField<&S::WIZARDSMALLIMAGE>},
    FlagKey<&S::SHOWABOUTBUTTON>(u"SHOWABOUTBUTTON:"),
    FlagKey<&S::PROGRAMSCHECKVISIBLE>(u"PROGRAMSCHECKVISIBLE:"),
    FlagKey<&S::PROGRAMSCHECKVALUE>(u"PROGRAMSCHECKVALUE:"),
    FlagKey<&S::DESKTOPCHECKVISIBLE>(u"DESKTOPCHECKVISIBLE:"),
    FlagKey<&S::DESKTOPCHECKVALUE>(u"DESKTOPCHECKVALUE:"),
    FlagKey<&S::STARTMENUCHECKVISIBLE>(u"STARTMENUCHECKVISIBLE:"),
    FlagKey<&S::STARTMENUCHECKVALUE>(u"STARTMENUCHECKVALUE:"),
    FlagKey<&S::SHOWLINKCHANGEOPTION>(u"SHOWLINKCHANGEOPTION:"),
    FlagKey<&S::SHOWWELCOME>(u"SHOWWELCOME:"),
    FlagKey<&S::WELCOMEVERSION>(u"WELCOMEVERSION:"),
    NumberKey<&S::HIRESOLUTIONSCALE>(u"HIRESOLUTIONSCALE:"),
    NumberKey<&S::DISPLAYVERSION>(u"DISPLAYVERSION:"),
    TextKey<&S::USELANGUAGE>(u"USELANGUAGE:"),
    {u"SHOWANIMATION:", &ReadShowAnimation, &ResetField<&S::SHOWANIMATION>},
    FlagKey<&S::SHOWPROGRESSBAR>(u"SHOWPROGRESSBAR:"),
    FlagKey<&S::FORCEOLDPROGRESSBAR>(u"FORCEOLDPROGRESSBAR:"),
    FlagKey<&S::SHOWTASKPROGRESSBAR>(u"SHOWTASKPROGRESSBAR:"),
    TextKey<&S::MSGONFOLDERCHANGE>(u"MSGONFOLDERCHANGE:"),
    TextKey<&S::MSGONSTARTUP>(u"MSGONSTARTUP:"),
    TextKey<&S::MSGONSUCCESSEND>(u"MSGONSUCCESSEND:"),
};

// AUTO picks the newest wizard; its look follows the Windows generation:
// 6.1 to 6.3 get the WIZARD4 look, 6.0 and 10.0 the WIZARD6 look.
void ResolveAutoStyle(EngineContext& context) {
  auto& s = context.settings;
  if (s.GUITYPE != u"AUTO") return;
  s.GUITYPE = u"WIZARD3";
  const auto& os = context.system;
  if (os.OsMajor > 5) s.WizardVariant = os.OsMinor != 0 ? u"WIZARD4" : u"WIZARD6";
}

}  // namespace

std::span<const KeyRule> GuiKeys() { return kGuiKeys; }

void FinishGui(EngineContext& context, SettingsPass pass) {
  auto& s = context.settings;
  // The Start-menu box covers the Programs folder too.
  if (s.PROGRAMSCHECKVISIBLE && s.STARTMENUCHECKVISIBLE) s.PROGRAMSCHECKVISIBLE = false;
  if (pass != SettingsPass::kFirst) return;
  ResolveAutoStyle(context);
  s.WizardStyle = s.GUITYPE;
}

}  // namespace kvx::definition::settings
