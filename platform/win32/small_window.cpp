/*
 * Helpers for small status windows: registering their class, reading the display DPI, getting the
 * system message-box font, and measuring wrapped text before sizing a window.
 */
#include "platform/win32/small_window.h"

#include "platform/win32/wide.h"

namespace kvx::win32 {

void RegisterStatusWindowClass(HINSTANCE instance, const wchar_t* class_name, WNDPROC procedure,
                               const wchar_t* cursor) {
  WNDCLASSEXW klass{};
  klass.cbSize = sizeof klass;
  klass.lpfnWndProc = procedure;
  klass.hInstance = instance;
  klass.hCursor = LoadCursorW(nullptr, cursor);
  // A system colour index plus 1 stands for that colour's brush, because a value of 0 would mean
  // no brush.
  klass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  klass.hIcon = LoadIconW(instance, L"APPICO1");
  klass.lpszClassName = class_name;
  RegisterClassExW(&klass);
}

int DisplayDpi() {
  HDC screen = GetDC(nullptr);
  // With no screen DC, or a reading of 0 or less, the result falls back to 96.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

HFONT MessageBoxFont(bool bold) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // Returns nullptr when the metrics cannot be read; the caller owns any font returned and must
  // delete it.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  if (bold) metrics.lfMessageFont.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

SIZE MeasureText(HWND window, HFONT font, text::TextView text, int width, UINT format) {
  // The right edge fixes the wrap width and the height starts at 0. DT_CALCRECT then only
  // measures: it grows the bottom to fit, so a width of 200 with DT_WORDBREAK gives the height of
  // the lines wrapped at 200.
  RECT box{0, 0, width, 0};
  HDC dc = GetDC(window);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  DrawTextW(dc, WideArg(text), -1, &box, DT_CALCRECT | format);
  if (old) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return SIZE{box.right - box.left, box.bottom - box.top};
}

}  // namespace kvx::win32
