#include "ui/win32/disclaimer_window.h"

#include <algorithm>

#include "platform/win32/small_window.h"
#include "platform/win32/wide.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;

constexpr wchar_t kClassName[] = L"KVXDisclaimer";
constexpr int kTitleId = 401, kTextId = 402, kAgreeId = 403, kDisagreeId = 404;
constexpr int kInstallId = 405, kCancelId = 406;

// Twips: the designed window and the places in it.
constexpr int kWidth = 8670, kHeight = 5265;
constexpr int kMargin = 240, kTitleTop = 180, kTextTop = 780, kOptionHeight = 300;
constexpr int kButtonHeight = 405, kButtonWidth = 1455, kButtonGap = 120, kGap = 150;
constexpr COLORREF kDarkBlue = RGB(0, 0, 128);

int TextHeight(HWND window, HFONT font, text::TextView text, int width, UINT format) {
  return kvx::win32::MeasureText(window, font, text, width, format).cy;
}

}  // namespace

DisclaimerChoice DisclaimerWindow::Run(const DisclaimerPage& page) {
  choice_ = DisclaimerChoice::kClosed;
  if (!Create(kClassName, page.caption, SIZE{Px(kWidth), Px(kHeight)})) return choice_;
  CreateControls(page);
  PlaceWindow(Layout(page), Centre::kOnScreen);
  SetDefaultId(kInstallId);
  RunModal();
  Destroy();
  return choice_;
}

void DisclaimerWindow::CreateControls(const DisclaimerPage& page) {
  title_font_ = CreateControlFont(page.title_font, dpi(), FontStyle{true, true});
  text_font_ = CreateControlFont(page.text_font, dpi());
  option_font_ = CreateControlFont(page.option_font, dpi());
  button_font_ = CreateControlFont(page.button_font, dpi());
  title_ = AddControl(L"STATIC", page.caption, WS_VISIBLE | SS_CENTER | SS_NOPREFIX, kTitleId,
                      title_font_);
  if (page.in_text_box) {
    // Only the text box: the label is not needed at all.
    text_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", WideArg(page.text),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                ES_READONLY | ES_AUTOVSCROLL,
                            0, 0, 0, 0, window(), reinterpret_cast<HMENU>(kTextId),
                            GetModuleHandleW(nullptr), nullptr);
    SetControlFont(text_, text_font_);
  } else {
    text_ = AddControl(L"STATIC", page.text, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL,
                       kTextId, text_font_);
  }
  agree_ = AddControl(L"BUTTON", page.agree_text,
                      WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kAgreeId,
                      option_font_);
  disagree_ = AddControl(L"BUTTON", page.disagree_text, WS_VISIBLE | BS_AUTORADIOBUTTON,
                         kDisagreeId, option_font_);
  install_ = AddControl(L"BUTTON", page.install_text,
                        WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_DISABLED | BS_DEFPUSHBUTTON,
                        kInstallId, button_font_);
  cancel_ = AddControl(L"BUTTON", page.cancel_text, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                       kCancelId, button_font_);
}

// The designed size; a label text that needs more room makes the window taller.
SIZE DisclaimerWindow::Layout(const DisclaimerPage& page) {
  const SIZE frame = FrameSize(SIZE{0, 0});
  const RECT work = WorkArea();
  SIZE client{Px(kWidth) - frame.cx, Px(kHeight) - frame.cy};
  const int left = Px(kMargin), width = client.cx - 2 * left;
  const int title_height = TextHeight(window(), title_font_.get(), page.caption, width,
                                      DT_SINGLELINE | DT_NOPREFIX);
  const int bottom_part = Px(kGap) + 2 * Px(kOptionHeight) + Px(kGap) + Px(kMargin);
  int text_height = client.cy - Px(kTextTop) - bottom_part;
  if (!page.in_text_box) {
    const int needed = TextHeight(window(), text_font_.get(), page.text, width,
                                  DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    const int room = work.bottom - work.top - frame.cy - Px(kTextTop) - bottom_part;
    text_height = std::max(text_height, std::min(needed, room));
    client.cy = Px(kTextTop) + text_height + bottom_part;
  }
  MoveWindow(title_, left, Px(kTitleTop), width, title_height, FALSE);
  MoveWindow(text_, left, Px(kTextTop), width, text_height, FALSE);
  const int options_top = Px(kTextTop) + text_height + Px(kGap);
  const int option_width = width - 2 * Px(kButtonWidth) - 2 * Px(kButtonGap);
  MoveWindow(agree_, left, options_top, option_width, Px(kOptionHeight), FALSE);
  MoveWindow(disagree_, left, options_top + Px(kOptionHeight), option_width, Px(kOptionHeight),
             FALSE);
  const int button_top = client.cy - Px(kMargin) - Px(kButtonHeight);
  const int cancel_left = client.cx - left - Px(kButtonWidth);
  MoveWindow(cancel_, cancel_left, button_top, Px(kButtonWidth), Px(kButtonHeight), FALSE);
  MoveWindow(install_, cancel_left - Px(kButtonGap) - Px(kButtonWidth), button_top,
             Px(kButtonWidth), Px(kButtonHeight), FALSE);
  return client;
}

void DisclaimerWindow::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return;
  switch (id) {
    case kAgreeId:
    case kDisagreeId:
      EnableWindow(install_, SendMessageW(agree_, BM_GETCHECK, 0, 0) == BST_CHECKED);
      return;
    case kInstallId:
      choice_ = DisclaimerChoice::kInstall;
      break;
    case kCancelId:
      choice_ = DisclaimerChoice::kCancel;
      break;
    default:
      return;  // Esc does nothing: only the buttons and the close box leave
  }
  EndModal();
}

void DisclaimerWindow::OnClose() {
  choice_ = DisclaimerChoice::kClosed;
  EndModal();
}

LRESULT DisclaimerWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lparam) == title_) {
    HDC dc = reinterpret_cast<HDC>(wparam);
    SetTextColor(dc, kDarkBlue);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return ModalWindow::OnMessage(message, wparam, lparam);
}

}  // namespace kvx::ui::win32
