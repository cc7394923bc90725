// The splash window (FadeWelcome) as start-up sees it: a caption and a back
// colour that the fade changes tick by tick. The controller
// (startup/splash) decides the texts, the font and the colours.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "ui/language_font.h"

namespace kvx::ui {

struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

class SplashView {
 public:
  virtual ~SplashView() = default;
  // Shows the window centred with its text (yellow, bold) on `back`.
  virtual void Show(text::TextView caption, const ControlFont& font, Rgb back) = 0;
  virtual void SetBackColor(Rgb back) = 0;
  // Unloaded by the first window that follows (wizard, patch or
  // missing-requirement window); safe to call when not shown.
  virtual void Close() = 0;
};

}  // namespace kvx::ui
