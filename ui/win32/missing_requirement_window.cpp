#include "ui/win32/missing_requirement_window.h"

#include <algorithm>

#include "platform/win32/wide.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;

constexpr wchar_t kClassName[] = L"KVXMissingRequirement";
constexpr int kTitleId = 301, kLine1Id = 302, kLine2Id = 303, kLine3Id = 304;
constexpr int kWebpageId = 311, kInstallId = 312, kCancelId = 313;

// Twips: the designed window (without lblLine3) and the places in it.
constexpr int kWidth = 7035, kCompactHeight = 3810;
constexpr int kMargin = 240, kTop = 180, kLineGap = 120, kAreaPadding = 180;
constexpr int kButtonsBelowArea = 180, kButtonHeight = 405, kButtonMinWidth = 1455;
constexpr int kButtonPadding = 360, kButtonGap = 120;
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

text::Text WindowText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(control, buffer.data(), length + 1);
  return kvx::win32::FromWide(buffer.c_str());
}

int ButtonWidth(HWND button, HFONT font, int min_width, int padding) {
  RECT box{0, 0, 0, 0};
  HDC dc = GetDC(button);
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, WideArg(WindowText(button)), -1, &box, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  return std::max<int>(min_width, box.right - box.left + padding);
}

}  // namespace

void MissingRequirementWindow::Show(const MissingRequirementScreen& screen) {
  look_ = LookOfMissingRequirement(context_);
  if (!Create(kClassName, screen.caption, SIZE{Px(kWidth), Px(kCompactHeight)})) return;
  if (!white_brush_) white_brush_ = CreateSolidBrush(RGB(255, 255, 255));
  CreateControls(screen);
  PlaceWindow(Layout(screen));
  SetDefaultId(screen.install_button_visible ? kInstallId : kWebpageId);
  ModalWindow::Show();
}

void MissingRequirementWindow::CreateControls(const MissingRequirementScreen& screen) {
  title_font_ = CreateControlFont(look_.title, dpi(), FontStyle{true, true});
  line1_font_ = CreateControlFont(look_.line1, dpi(), FontStyle{true, false});
  lines_font_ = CreateControlFont(look_.lines, dpi());
  action_font_ = CreateControlFont(look_.action_buttons, dpi());
  cancel_font_ = CreateControlFont(look_.cancel, dpi());
  constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;
  title_ = AddControl(L"STATIC", screen.title, kLabel, kTitleId, title_font_);
  line1_ = AddControl(L"STATIC", screen.line1, kLabel, kLine1Id, line1_font_);
  line2_ = AddControl(L"STATIC", screen.line2, kLabel, kLine2Id, lines_font_);
  line3_ = AddControl(L"STATIC", screen.line3, screen.line3_visible ? kLabel : kLabel & ~WS_VISIBLE,
                      kLine3Id, lines_font_);
  constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
  webpage_ = AddControl(L"BUTTON", screen.webpage_button,
                        kButton | (screen.webpage_button_visible ? WS_VISIBLE : 0), kWebpageId,
                        action_font_);
  install_ = AddControl(L"BUTTON", screen.install_button,
                        kButton | (screen.install_button_visible ? WS_VISIBLE : 0), kInstallId,
                        action_font_);
  cancel_ = AddControl(L"BUTTON", screen.cancel_button, kButton | WS_VISIBLE, kCancelId,
                       cancel_font_);
  if (screen.shield) SendMessageW(install_, BCM_SETSHIELD, 0, TRUE);
}

int MissingRequirementWindow::LabelHeight(HWND label, HFONT font, int width) const {
  RECT box{0, 0, width, 0};
  HDC dc = GetDC(window());
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, WideArg(WindowText(label)), -1, &box, DT_CALCRECT | kTextFormat);
  SelectObject(dc, old);
  ReleaseDC(window(), dc);
  return box.bottom - box.top;
}

// The labels one below the other at their measured heights; the white area
// holds lines 2 and 3 (it ends above the hidden line 3 in the compact form),
// and the buttons sit 180 twips below it.
SIZE MissingRequirementWindow::Layout(const MissingRequirementScreen& screen) {
  const SIZE frame = FrameSize(SIZE{0, 0});
  SIZE client{Px(kWidth) - frame.cx, Px(kCompactHeight) - frame.cy};
  const int left = Px(kMargin), width = client.cx - 2 * left;
  int y = Px(kTop);
  const auto place = [&](HWND label, HFONT font, int gap_after) {
    const int height = LabelHeight(label, font, width);
    MoveWindow(label, left, y, width, height, FALSE);
    y += height + gap_after;
  };
  place(title_, title_font_.get(), Px(kLineGap));
  place(line1_, line1_font_.get(), Px(kAreaPadding));
  white_area_ = RECT{0, y, client.cx, 0};
  y += Px(kAreaPadding);
  place(line2_, lines_font_.get(), Px(kAreaPadding));
  if (screen.line3_visible) place(line3_, lines_font_.get(), Px(kAreaPadding));
  white_area_.bottom = y;
  const int button_top = y + Px(kButtonsBelowArea);
  client.cy = std::max<int>(client.cy, button_top + Px(kButtonHeight) + Px(kMargin));
  if (!screen.line3_visible) client.cy = std::max<int>(client.cy, Px(kCompactHeight) - frame.cy);

  int right = client.cx - left;
  const int cancel_width =
      ButtonWidth(cancel_, cancel_font_.get(), Px(kButtonMinWidth), Px(kButtonPadding));
  MoveWindow(cancel_, right - cancel_width, button_top, cancel_width, Px(kButtonHeight), FALSE);
  right -= cancel_width + Px(kButtonGap);
  for (HWND action : {webpage_, install_}) {
    // The shield takes room beside the caption.
    const int extra = action == install_ && screen.shield ? Px(360) : 0;
    const int width = ButtonWidth(action, action_font_.get(), Px(kButtonMinWidth),
                                  Px(kButtonPadding) + extra);
    MoveWindow(action, right - width, button_top, width, Px(kButtonHeight), FALSE);
  }
  return client;
}

void MissingRequirementWindow::ShowInstalling(text::TextView line2) {
  if (!window()) return;
  for (HWND button : {webpage_, install_, cancel_}) ShowWindow(button, SW_HIDE);
  SetWindowTextW(line2_, WideArg(line2));
  busy_ = true;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  UpdateWindow(window());
}

void MissingRequirementWindow::EndInstalling() {
  busy_ = false;
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

MissingRequirementButton MissingRequirementWindow::WaitForButton() {
  pressed_ = MissingRequirementButton::kCloseBox;
  if (!window() || !RunModal()) return MissingRequirementButton::kCloseBox;
  return pressed_;
}

void MissingRequirementWindow::Close() {
  Destroy();
  busy_ = false;
}

void MissingRequirementWindow::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED || busy_) return;
  switch (id) {
    case kWebpageId: pressed_ = MissingRequirementButton::kDownloadWebpage; break;
    case kInstallId: pressed_ = MissingRequirementButton::kDownloadInstall; break;
    case kCancelId:
    case IDCANCEL: pressed_ = MissingRequirementButton::kCancel; break;
    default: return;
  }
  EndModal();
}

void MissingRequirementWindow::OnClose() {
  if (busy_) return;
  pressed_ = MissingRequirementButton::kCloseBox;
  EndModal();
}

void MissingRequirementWindow::OnPaint(HDC dc) {
  if (look_.white_area) FillRect(dc, &white_area_, white_brush_);
}

LRESULT MissingRequirementWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(wparam);
    HWND label = reinterpret_cast<HWND>(lparam);
    const bool on_white = look_.white_area && (label == line2_ || label == line3_);
    SetTextColor(dc, label == title_ ? kDarkRed : GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, on_white ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(on_white ? white_brush_ : GetSysColorBrush(COLOR_BTNFACE));
  }
  if (message == WM_SETCURSOR && busy_) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return TRUE;
  }
  if (message == WM_DESTROY && white_brush_) {
    DeleteObject(white_brush_);
    white_brush_ = nullptr;
  }
  return ModalWindow::OnMessage(message, wparam, lparam);
}

}  // namespace kvx::ui::win32
