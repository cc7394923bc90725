#include "ui/win32/control_font.h"

#include <algorithm>

#include "platform/win32/wide.h"
#include "platform/win32/win32_fonts.h"

namespace kvx::ui::win32 {

FontHandle& FontHandle::operator=(FontHandle&& other) noexcept {
  if (this != &other) {
    Reset();
    font_ = other.font_;
    other.font_ = nullptr;
  }
  return *this;
}

FontHandle::~FontHandle() { Reset(); }

void FontHandle::Reset() {
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

FontHandle CreateControlFont(const ControlFont& font, int dpi, FontStyle style) {
  kvx::win32::Win32Fonts fonts;
  const ControlFont settled = SettleControlFont(
      font, [&fonts](text::TextView face) { return IsFontAvailable(&fonts, face); });
  LOGFONTW description{};
  description.lfHeight = -MulDiv(settled.size, dpi, 72);
  description.lfWeight = settled.bold || style.bold ? FW_BOLD : FW_NORMAL;
  description.lfUnderline = style.underline ? TRUE : FALSE;
  description.lfCharSet = static_cast<BYTE>(settled.char_set);
  description.lfQuality = DEFAULT_QUALITY;
  const size_t length = std::min<size_t>(settled.name.size(), LF_FACESIZE - 1);
  std::copy_n(kvx::win32::AsWide(settled.name.c_str()), length, description.lfFaceName);
  return FontHandle(CreateFontIndirectW(&description));
}

void SetControlFont(HWND control, const FontHandle& font) {
  if (control && font.get()) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  }
}

}  // namespace kvx::ui::win32
