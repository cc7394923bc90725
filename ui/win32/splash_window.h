// The splash window (FadeWelcome) as a real window: a thin single-line frame
// without title bar or buttons, kept out of the task bar and centred on the
// screen; a 3-pixel rectangle around the client area and the yellow welcome
// text on the back colour the fade changes. Its window title is the caption
// on one line, so that tools and screen readers can name it.
#pragma once

#include "platform/win32/windows_api.h"

#include "ui/splash_view.h"
#include "ui/win32/control_font.h"

namespace kvx::ui::win32 {

class SplashWindow final : public SplashView {
 public:
  SplashWindow() = default;
  ~SplashWindow() override { Close(); }
  SplashWindow(const SplashWindow&) = delete;
  SplashWindow& operator=(const SplashWindow&) = delete;

  void Show(text::TextView caption, const ControlFont& font, Rgb back) override;
  void SetBackColor(Rgb back) override;
  void Close() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void Paint(HDC dc) const;
  void Repaint() const;

  HWND window_ = nullptr;
  FontHandle font_;
  text::Text caption_;
  Rgb back_;
  int dpi_ = 96;
};

}  // namespace kvx::ui::win32
