// The wizard's fonts, made from the look's font choices at one display DPI.
#pragma once

#include "platform/win32/windows_api.h"

#include "ui/wizard_view.h"

namespace kvx::ui::win32 {

// An owned GDI font.
class FontHandle {
 public:
  FontHandle() = default;
  explicit FontHandle(HFONT font) : font_(font) {}
  FontHandle(FontHandle&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  FontHandle& operator=(FontHandle&& other) noexcept;
  FontHandle(const FontHandle&) = delete;
  FontHandle& operator=(const FontHandle&) = delete;
  ~FontHandle() { Reset(); }
  HFONT get() const { return font_; }
  void Reset();

 private:
  HFONT font_ = nullptr;
};

struct WizardFonts {
  FontHandle label, label_bold, link, title, button, restart;
};

// Falls back to the look's second face when the first is not installed.
WizardFonts MakeWizardFonts(const WizardLook& look, int dpi);

}  // namespace kvx::ui::win32
