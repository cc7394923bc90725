/*
 * Asks GDI's font mapper which face it actually picks for a requested name. The name is copied
 * into a zeroed LOGFONTW, cut to LF_FACESIZE-1 characters so a terminator remains, and the font is
 * created and selected into a memory DC. The face is read back with GetTextFaceW. Empty text means
 * the font or DC could not be made.
 */
#include "platform/win32/win32_fonts.h"

#include "platform/win32/windows_api.h"

#include <algorithm>

#include "platform/win32/wide.h"

namespace kvx::win32 {

text::Text Win32Fonts::SelectedFace(text::TextView requested) {
  LOGFONTW font{};
  font.lfCharSet = DEFAULT_CHARSET;
  const size_t count = std::min<size_t>(requested.size(), LF_FACESIZE - 1);
  requested.copy(reinterpret_cast<char16_t*>(font.lfFaceName), count);
  HFONT handle = CreateFontIndirectW(&font);
  if (!handle) return text::Text();
  HDC dc = CreateCompatibleDC(nullptr);
  text::Text face;
  if (dc) {
    HGDIOBJ previous = SelectObject(dc, handle);
    wchar_t name[LF_FACESIZE] = {};
    const int length = GetTextFaceW(dc, LF_FACESIZE, name);
    if (length > 0) face = FromWide(name);
    // The old object goes back into the DC before the DC and the font are deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
  DeleteObject(handle);
  return face;
}

}  // namespace kvx::win32
