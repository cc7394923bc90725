#include "ui/win32/splash_window.h"

#include <algorithm>

#include "platform/win32/message_pump.h"
#include "platform/win32/small_window.h"
#include "platform/win32/wide.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;

constexpr wchar_t kClassName[] = L"KVXFadeWelcome";
constexpr DWORD kStyle = WS_POPUP | WS_BORDER;  // single-line frame, no caption or buttons
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;    // not in the task bar
// The designed layout in twips (1440 per inch; 15 per pixel at 96 DPI).
constexpr int kWindowWidth = 6375, kWindowHeight = 2655;
constexpr int kLabelWidth = 6300, kLabelHeight = 1650, kLabelTop = 795;
constexpr int kBorderPixels = 3;
constexpr COLORREF kTextColor = RGB(255, 255, 0);

using kvx::win32::TwipsToPixels;

COLORREF ToColorRef(Rgb color) { return RGB(color.red, color.green, color.blue); }

// The caption's lines joined by one blank.
text::Text TitleOf(text::TextView caption) {
  text::Text title;
  for (char16_t c : caption) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      if (!title.empty() && title.back() != u' ') title += u' ';
      continue;
    }
    title += c;
  }
  return title;
}

void CentreOnScreen(HWND window, int width, int height) {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const int left = work.left + (work.right - work.left - width) / 2;
  const int top = work.top + (work.bottom - work.top - height) / 2;
  MoveWindow(window, left, top, width, height, FALSE);
}

}  // namespace

LRESULT CALLBACK SplashWindow::Procedure(HWND window, UINT message, WPARAM wparam,
                                         LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  const auto* self =
      reinterpret_cast<const SplashWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole client area
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (self) self->Paint(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ENABLE:
      // A message box start-up shows takes the active splash as its owner and
      // disables it: the splash makes way, since a box centred on it could
      // otherwise stay hidden behind it.
      if (!wparam) ShowWindow(window, SW_HIDE);
      return 0;
    case WM_CLOSE:
      return 0;  // no control box: the splash goes when the next window comes
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void SplashWindow::Paint(HDC dc) const {
  RECT client;
  GetClientRect(window_, &client);
  HBRUSH back = CreateSolidBrush(ToColorRef(back_));
  FillRect(dc, &client, back);
  DeleteObject(back);
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
  RECT border = client;
  for (int line = 0; line < kBorderPixels; ++line) {
    FrameRect(dc, &border, frame);
    InflateRect(&border, -1, -1);
  }
  const int label_width = TwipsToPixels(kLabelWidth, dpi_);
  RECT label;
  label.left = (client.right - label_width) / 2;
  label.right = label.left + label_width;
  label.top = TwipsToPixels(kLabelTop, dpi_);
  label.bottom = label.top + TwipsToPixels(kLabelHeight, dpi_);
  HGDIOBJ previous = font_.get() ? SelectObject(dc, font_.get()) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColor);
  DrawTextW(dc, WideArg(caption_), -1, &label, DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
  if (previous) SelectObject(dc, previous);
}

void SplashWindow::Repaint() const {
  InvalidateRect(window_, nullptr, FALSE);
  UpdateWindow(window_);
}

void SplashWindow::Show(text::TextView caption, const ControlFont& font, Rgb back) {
  Close();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  kvx::win32::RegisterStatusWindowClass(instance, kClassName, Procedure, IDC_ARROW);
  caption_ = text::Text(caption);
  back_ = back;
  dpi_ = kvx::win32::DisplayDpi();
  font_ = CreateControlFont(font, dpi_);
  window_ = CreateWindowExW(kExStyle, kClassName, WideArg(TitleOf(caption)), kStyle, 0, 0, 0, 0,
                            nullptr, nullptr, instance, this);
  if (!window_) return;
  CentreOnScreen(window_, TwipsToPixels(kWindowWidth, dpi_), TwipsToPixels(kWindowHeight, dpi_));
  ShowWindow(window_, SW_SHOWNORMAL);
  Repaint();
  kvx::win32::PumpPendingMessages();
}

void SplashWindow::SetBackColor(Rgb back) {
  back_ = back;
  if (window_) Repaint();
}

void SplashWindow::Close() {
  if (window_) {
    DestroyWindow(window_);
    kvx::win32::PumpPendingMessages();  // gone from the screen before what comes next
  }
  window_ = nullptr;
  font_.Reset();
}

}  // namespace kvx::ui::win32
