// The splash window of interactive runs: a welcome caption whose back colour
// fades from a light beige to blue, then a pause before the second stage.
#pragma once

#include "core/engine_context.h"
#include "ui/splash_view.h"

namespace kvx::startup {

inline constexpr ui::Rgb kSplashStartColor{231, 228, 215};
inline constexpr uint32_t kFadeTickMilliseconds = 100;
inline constexpr uint32_t kHandOverDelayMilliseconds = 1500;

// The welcome text with the program's name, and its version when asked, on
// a line of their own.
text::Text SplashCaption(const EngineContext& context);

// 24 points; smaller when a line of the caption would not fit the window.
int SplashFontSize(text::TextView caption);

// The language's font (bold) for the fonts that keep the designed sizes or
// enlarge labels, else the designed Arial; sized for the caption.
ui::ControlFont SplashFont(const EngineContext& context, text::TextView caption);

// One tick of the fade, and whether the fade has reached its end colour.
ui::Rgb FadeStep(ui::Rgb color);
bool FadeComplete(ui::Rgb color);

// Shows the splash, fades it tick by tick and waits the hand-over delay;
// window messages run throughout.
void RunSplash(EngineContext& context, ui::SplashView& view);

}  // namespace kvx::startup
