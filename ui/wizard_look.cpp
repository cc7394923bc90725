#include "ui/wizard_look.h"

#include "ui/lang_text.h"
#include "ui/language_font.h"

namespace kvx::ui {
namespace {

using text::Text;

// The title keeps the window's own 13.5 points (size 0), which whole points cannot name.
constexpr int kLabelSize = 9, kLargeLabelSize = 10, kTitleSize = 0, kButtonSize = 9;
constexpr int kNextText = 3, kBackText = 4, kCancelText = 11;

bool UsesWideImage(const EngineContext& context, const Text& style) {
  if (style == u"WIZARD2") return true;
  const Text& variant = context.settings.WizardVariant;
  return style == u"WIZARD3" && (variant == u"WIZARD5" || variant == u"WIZARD6");
}

void SetPictures(const EngineContext& context, WizardLook& look) {
  const bool wide = UsesWideImage(context, look.style);
  look.left_resource = wide ? u"WIZARD2IMAGE" : u"MODERN05";
  look.small_resource = wide ? u"MODERNSMALL16" : u"MODERNSMALL25";
  look.left_file = context.settings.WIZARDLEFTIMAGE;
  look.small_file = context.settings.WIZARDSMALLIMAGE;
}

// Languages whose texts run longer get larger labels, as does the largest
// scale outside English.
bool LargeLabels(const EngineContext& context) {
  const auto& language = context.language;
  return language.font_mode != 0 ||
         (context.settings.HIRESOLUTIONSCALE == 3 && !language.english_in_use);
}

void SetFonts(const EngineContext& context, WizardLook& look) {
  const Text face = LanguageFontName(context.language);
  const int char_set = context.language.char_set;
  const int label_size = LargeLabels(context) ? kLargeLabelSize : kLabelSize;
  look.label_font = ApplyLanguageFont(context, label_size, 0, false, face, char_set);
  look.title_font = ApplyLanguageFont(context, kTitleSize, 0, true, face, char_set);
  look.button_font = ApplyLanguageFont(context, kButtonSize, 0, false, face, char_set);
}

void SetButtonTexts(const EngineContext& context, WizardLook& look) {
  look.next_text = LangText(context, kNextText);
  look.back_text = LangText(context, kBackText);
  look.cancel_text = LangText(context, kCancelText);
  look.finish_text = u"  OK";
}

bool TaskbarProgress(const EngineContext& context) {
  const auto& system = context.system;
  const bool windows7 = system.OsMajor > 6 || (system.OsMajor == 6 && system.OsMinor >= 1);
  return windows7 && context.settings.SHOWTASKPROGRESSBAR;
}

}  // namespace

Text EffectiveWizardStyle(const EngineContext& context) {
  const Text& style = context.settings.WizardStyle;
  const auto& system = context.system;
  const bool old_windows = system.OsMajor == 4 && (system.OsMinor == 0 || system.OsMinor == 3);
  if (style == u"WIZARD3" && old_windows) return u"WIZARD1";
  return style;
}

WizardLook BuildWizardLook(const EngineContext& context) {
  const auto& s = context.settings;
  WizardLook look;
  look.style = EffectiveWizardStyle(context);
  look.standard_buttons = look.style == u"WIZARD3";
  look.flat_disabled_buttons = look.style == u"WIZARD2";
  SetPictures(context, look);
  look.scale_mode = s.HIRESOLUTIONSCALE;
  look.button_offset_twips = ButtonOffsetTwips(context.language.name, s.HIRESOLUTIONSCALE);
  SetFonts(context, look);
  SetButtonTexts(context, look);
  if (s.SHOWABOUTBUTTON) look.about_menu_text = u"About...";
  look.taskbar_progress = TaskbarProgress(context);
  if (s.AnimationAvailable && s.SHOWANIMATION) {
    look.animation_file = context.folders.TempFolder + u"\\KVXTEMP.GIF";
  }
  return look;
}

}  // namespace kvx::ui
