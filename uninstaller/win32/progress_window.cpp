/*
 * Puts up a ProgressView as a small popup with a caption, a static text and a progress bar. Open
 * builds the window and calls Layout, which sizes everything for the display's DPI and the
 * measured text and centres it. Advance steps the bar and Close tears everything down. Pending
 * messages are pumped after each change, so the window paints between the caller's steps.
 */
#include "uninstaller/win32/progress_window.h"

#include "platform/win32/message_pump.h"
#include "platform/win32/small_window.h"
#include "platform/win32/wide.h"

namespace kvx::uninstaller::win32 {
namespace {

using kvx::win32::WideArg;

constexpr wchar_t kClassName[] = L"KVXUninstallProgress";
// Layout in pixels at 96 DPI, scaled to the display.
constexpr int kClientWidth = 380, kMargin = 14, kBarHeight = 18, kGap = 10;

// Alt+F4 must not end the window while the removal runs.
LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Swallowing WM_CLOSE stops Alt+F4; Close still ends the window, since DestroyWindow does not go
  // through this message.
  if (message == WM_CLOSE) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void ProgressWindow::Open(text::TextView caption, text::TextView message, size_t steps) {
  // Reopening first frees any earlier window and font.
  Close();
  ui_.InitCommonControls();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  kvx::win32::RegisterStatusWindowClass(instance, kClassName, ProgressProc, IDC_WAIT);
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, WideArg(caption),
                            WS_POPUP | WS_CAPTION, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
  // Without the main window nothing else is created; Advance and Close both tolerate null handles.
  if (!window_) return;
  font_ = kvx::win32::MessageBoxFont(false);
  text_ = CreateWindowExW(0, L"STATIC", WideArg(message), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0,
                          0, window_, nullptr, instance, nullptr);
  bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_,
                         nullptr, instance, nullptr);
  if (font_ && text_) SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (bar_) {
    // The bar runs from 0 to steps, and zero steps becomes 1 so the range is never empty; each
    // Advance then moves it by one.
    SendMessageW(bar_, PBM_SETRANGE32, 0, static_cast<LPARAM>(steps == 0 ? 1 : steps));
    SendMessageW(bar_, PBM_SETSTEP, 1, 0);
  }
  Layout(message);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  kvx::win32::PumpPendingMessages();
}

// Width fixed, the text's height measured (it may wrap in longer languages),
// the whole window centred on the work area.
void ProgressWindow::Layout(text::TextView message) {
  const int dpi = kvx::win32::DisplayDpi();
  // Design pixels scaled to the display: at 144 DPI the width 380 becomes 570 and the margin 14
  // becomes 21.
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  const int width = scale(kClientWidth), margin = scale(kMargin);
  RECT text_box{0, 0, width - 2 * margin, 0};
  HDC dc = GetDC(window_);
  HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
  // DT_CALCRECT only measures: the width stays fixed and bottom grows with each wrapped line.
  DrawTextW(dc, WideArg(message), -1, &text_box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  ReleaseDC(window_, dc);
  const int text_height = text_box.bottom - text_box.top;
  MoveWindow(text_, margin, margin, width - 2 * margin, text_height, FALSE);
  MoveWindow(bar_, margin, margin + text_height + scale(kGap), width - 2 * margin, scale(kBarHeight),
             FALSE);
  // Client height is margin, text, gap, bar and margin: at 96 DPI with a 16-pixel text,
  // 14+16+10+18+14 = 72.
  RECT frame{0, 0, width, margin + text_height + scale(kGap) + scale(kBarHeight) + margin};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, FALSE, WS_EX_DLGMODALFRAME);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int frame_width = frame.right - frame.left, frame_height = frame.bottom - frame.top;
  // A window larger than the work area gets a negative offset and overhangs both sides equally.
  MoveWindow(window_, work.left + (work.right - work.left - frame_width) / 2,
             work.top + (work.bottom - work.top - frame_height) / 2, frame_width, frame_height,
             FALSE);
}

void ProgressWindow::Advance() {
  if (bar_) SendMessageW(bar_, PBM_STEPIT, 0, 0);
  kvx::win32::PumpPendingMessages();
}

void ProgressWindow::Close() {
  if (window_) {
    DestroyWindow(window_);
    kvx::win32::PumpPendingMessages();  // gone from the screen before the result box
  }
  // The child windows are destroyed with their parent, so only the handles need resetting.
  window_ = text_ = bar_ = nullptr;
  // The font is deleted only after the window using it is gone.
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

}  // namespace kvx::uninstaller::win32
