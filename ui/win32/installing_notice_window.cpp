#include "ui/win32/installing_notice_window.h"

#include <algorithm>

#include "platform/win32/message_pump.h"
#include "platform/win32/small_window.h"
#include "platform/win32/wide.h"
#include "ui/language_font.h"
#include "ui/win32/control_font.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;

constexpr wchar_t kClassName[] = L"KVXInstallMSG";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION;  // no WS_SYSMENU: no control box
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
// Pixels at 96 DPI, scaled to the display.
constexpr int kMarginX = 28, kMarginY = 22, kMinTextWidth = 240;

// The user cannot close the notice (Alt+F4 arrives as SC_CLOSE, then WM_CLOSE).
LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;
  if (message == WM_SYSCOMMAND && (wparam & 0xFFF0) == SC_CLOSE) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

RECT WorkArea() {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

}  // namespace

void InstallingNoticeWindow::Show(text::TextView caption, text::TextView text) {
  Close();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  kvx::win32::RegisterStatusWindowClass(instance, kClassName, NoticeProc, IDC_APPSTARTING);
  window_ = CreateWindowExW(kExStyle, kClassName, WideArg(caption), kStyle, 0, 0, 0, 0, nullptr,
                            nullptr, instance, nullptr);
  if (!window_) return;
  const LanguageState& language = context_.language;
  const ControlFont font = ApplyLanguageFont(context_, 12, 0, true, LanguageFontName(language),
                                             language.char_set);
  font_ = CreateControlFont(font, kvx::win32::DisplayDpi());
  label_ = CreateWindowExW(0, L"STATIC", WideArg(text),
                           WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, window_,
                           nullptr, instance, nullptr);
  SetControlFont(label_, font_);
  Layout(text);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Some systems put the painted window on the screen only while messages run.
  kvx::win32::PumpPendingMessages();
}

// The client area is the text plus margins, no wider than two thirds of the
// work area (longer texts wrap), and the window is centred on the work area.
void InstallingNoticeWindow::Layout(text::TextView text) {
  const int dpi = kvx::win32::DisplayDpi();
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  const RECT work = WorkArea();
  const int work_width = work.right - work.left, work_height = work.bottom - work.top;
  const int margin_x = scale(kMarginX), margin_y = scale(kMarginY);
  const SIZE measured = kvx::win32::MeasureText(
      window_, font_.get(), text, work_width * 2 / 3 - 2 * margin_x, DT_WORDBREAK | DT_NOPREFIX);
  const int text_width = std::max<int>(measured.cx, scale(kMinTextWidth));
  MoveWindow(label_, margin_x, margin_y, text_width, measured.cy, FALSE);
  RECT frame{0, 0, text_width + 2 * margin_x, measured.cy + 2 * margin_y};
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  MoveWindow(window_, work.left + (work_width - width) / 2, work.top + (work_height - height) / 2,
             width, height, FALSE);
}

void InstallingNoticeWindow::Close() {
  if (window_) {
    DestroyWindow(window_);
    kvx::win32::PumpPendingMessages();  // gone from the screen before what comes next
  }
  window_ = label_ = nullptr;
  font_ = FontHandle();
}

}  // namespace kvx::ui::win32
