#include "ui/missing_requirement_look.h"

namespace kvx::ui {

MissingRequirementLook LookOfMissingRequirement(const EngineContext& context) {
  const LanguageState& language = context.language;
  const auto font = [&](int points, bool bold = false) {
    return ApplyLanguageFont(context, points, 0, bold, LanguageFontName(language),
                             language.char_set);
  };
  // Points of: title and first line, the other lines and Cancel, the action buttons.
  int headline = 11, others = 10, actions = 11;
  if (language.font_mode == 1) {
    headline = 12, others = 11, actions = 12;
  } else if (language.font_mode == 2) {
    headline = others = actions = 12;
  }
  MissingRequirementLook look;
  look.title = font(headline, true);
  look.line1 = font(headline, true);
  look.lines = font(others);
  look.cancel = font(others);
  look.action_buttons = font(actions);
  look.white_area = context.system.OsMajor >= 6;
  return look;
}

}  // namespace kvx::ui
