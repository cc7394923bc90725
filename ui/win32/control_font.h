// GDI fonts for the controls of the engine's windows, from the language's
// font choice (ui/language_font.h) and the display's DPI.
#pragma once

#include "platform/win32/windows_api.h"

#include "ui/language_font.h"

namespace kvx::ui::win32 {

// Owns one font handle.
class FontHandle {
 public:
  FontHandle() = default;
  explicit FontHandle(HFONT font) : font_(font) {}
  FontHandle(FontHandle&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  FontHandle& operator=(FontHandle&& other) noexcept;
  FontHandle(const FontHandle&) = delete;
  FontHandle& operator=(const FontHandle&) = delete;
  ~FontHandle();

  HFONT get() const { return font_; }
  void Reset();

 private:
  HFONT font_ = nullptr;
};

struct FontStyle {
  bool bold = false;       // on top of the font's own weight
  bool underline = false;
};

// The font in its settled face (the fallback when the system lacks the face).
FontHandle CreateControlFont(const ControlFont& font, int dpi, FontStyle style = {});

// Sets the font on a control without redrawing it.
void SetControlFont(HWND control, const FontHandle& font);

}  // namespace kvx::ui::win32
