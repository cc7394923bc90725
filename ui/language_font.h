// The fonts in which the windows show the current language. No window exists
// when these are decided: the views take the choice as data.
#pragma once

#include <functional>

#include "core/engine_context.h"

namespace kvx::ui {

// True when the system has the font: it answers with the same name (ignoring
// case), or with a name that is the other's localized alias. Without a font
// service every font counts as installed.
bool IsFontAvailable(platform::Fonts* fonts, text::TextView face);

struct ControlFont {
  text::Text name;
  text::Text fallback;  // set when the control does not accept name
  int size = 0;         // points
  bool bold = false;
  int char_set = 1;
};

// The language's primary font, or "ARIAL" when it names none.
text::Text LanguageFontName(const LanguageState& language);

// The font for one control: the given face (empty or "SEGOE UI": the system's
// user-interface font for this Windows), the requested size or the control's
// own when 0, and the character set.
ControlFont ApplyLanguageFont(const EngineContext& context, int control_size, int size,
                              bool bold, text::TextView face, int char_set);

// The font a control ends up with, given whether it accepts a face name.
ControlFont SettleControlFont(ControlFont font,
                              const std::function<bool(text::TextView face)>& accepts);

// How far the wizard's standard buttons move left (twips) to fit the
// language's longer captions.
int ButtonOffsetTwips(text::TextView language_name, int scale_mode);

}  // namespace kvx::ui
