/*
 * Shows a NoticeBox as a modal window and returns the NoticeAnswer the user gave. Run creates the
 * hidden window at the designed size, loads the icon, creates the controls, then lets Layout
 * measure the message and grow the window before the modal loop starts. Buttons are laid out from
 * the right, the first button rightmost. A click ends the loop through Answer, which records the
 * button's result and the check box state. Esc and the close box answer with the escape button.
 */
#include "ui/win32/notice_window.h"

#include <algorithm>

#include "platform/win32/small_window.h"
#include "platform/win32/wide.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;

constexpr wchar_t kClassName[] = L"KVXNotice1";
// Button i gets id kFirstButtonId + i, so the third button is 103, and OnCommand maps ids back to
// indexes by subtracting kFirstButtonId.
constexpr int kFirstButtonId = 101, kNotRebootId = 110, kMessageId = 120;

// Twips: the designed window, and the places in it.
constexpr int kWidth = 7860, kHeight = 2400;
// Twips, except kIconPixels, which is in pixels. Px turns twips into pixels for the display DPI:
// at 96 DPI, kMargin 240 is 16 px and kWidth 7860 is 524 px.
constexpr int kMargin = 240, kIconPixels = 48, kTextLeft = 1200, kTextTop = 300;
constexpr int kButtonHeight = 405, kButtonMinWidth = 1215, kButtonPadding = 360;
constexpr int kButtonGap = 120, kButtonMargin = 180, kCheckHeight = 300, kRowGap = 150;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS;

// Picks a PNG resource by icon kind and by the vista_icons flag. Any icon other than kQuestion
// gets the info picture.
const wchar_t* IconName(const NoticeBox& box) {
  if (box.icon == NoticeIcon::kQuestion) return box.vista_icons ? L"WIN7QUESTION" : L"XPQUESTION";
  return box.vista_icons ? L"WIN7INFO" : L"XPINFO";
}

}  // namespace

NoticeAnswer NoticeWindow::Run(const NoticeBox& box) {
  box_ = &box;
  // Closing the window without a click answers as the escape button does. With no buttons the
  // result is 1.
  answer_ = NoticeAnswer{box.buttons.empty() ? 1 : box.buttons[box.escape_index].result, false};
  // If the window cannot be made, the caller gets the escape answer and nothing is shown.
  if (!Create(kClassName, box.title, SIZE{Px(kWidth), Px(kHeight)})) return answer_;
  // The icon size is in pixels, scaled by DPI: 48 at 96 DPI, 72 at 144 DPI.
  const int icon_size = MulDiv(kIconPixels, dpi(), 96);
  icon_ = LoadPictureResource(L"PNG", IconName(box), icon_size, icon_size);
  icon_box_ = RECT{Px(kMargin), Px(kMargin), Px(kMargin) + icon_size, Px(kMargin) + icon_size};
  CreateControls();
  // Layout moves the controls, so they must exist first. It returns the client size that
  // PlaceWindow applies.
  PlaceWindow(Layout());
  // The default button gets Enter and the first focus.
  SetDefaultId(kFirstButtonId + static_cast<int>(box.default_index));
  RunModal();
  // By this point Answer has copied everything it needs out of the controls, so the window can go.
  // The icon is released after it.
  Destroy();
  icon_.Reset();
  return answer_;
}

void NoticeWindow::CreateControls() {
  message_font_ = CreateControlFont(box_->message_font, dpi());
  button_font_ = CreateControlFont(box_->button_font, dpi());
  bold_button_font_ = CreateControlFont(box_->button_font, dpi(), FontStyle{true, false});
  message_ = AddControl(L"STATIC", box_->message,
                        WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kMessageId,
                        message_font_);
  buttons_.clear();
  for (size_t i = 0; i < box_->buttons.size(); ++i) {
    const NoticeButton& button = box_->buttons[i];
    // Only the button at default_index gets the default push button style.
    const DWORD kind = i == box_->default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    buttons_.push_back(AddControl(L"BUTTON", button.caption, WS_VISIBLE | WS_TABSTOP | kind,
                                  kFirstButtonId + static_cast<int>(i),
                                  button.bold ? bold_button_font_ : button_font_));
  }
  not_reboot_ = nullptr;
  if (box_->not_reboot_visible) {
    not_reboot_ = AddControl(L"BUTTON", box_->not_reboot_text,
                             WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, kNotRebootId,
                             button_font_);
  }
}

SIZE NoticeWindow::MeasureMessage(int width) const {
  return kvx::win32::MeasureText(window(), message_font_.get(), box_->message, width, kTextFormat);
}

// The caption's single-line width plus padding, never under the minimum. At 96 DPI the minimum is
// 81 px and the padding is 24 px, so a 70 px caption gives 94 px.
int NoticeWindow::ButtonWidth(size_t index) const {
  const NoticeButton& button = box_->buttons[index];
  HFONT font = button.bold ? bold_button_font_.get() : button_font_.get();
  const SIZE text = kvx::win32::MeasureText(window(), font, button.caption, 0, DT_SINGLELINE);
  return std::max<int>(Px(kButtonMinWidth), text.cx + Px(kButtonPadding));
}

// The designed size, taller for a longer message, and wider first when the
// message would take more than half the screen's height.
SIZE NoticeWindow::Layout() {
  // The outer size equals the client size plus the frame, so measuring an empty client gives the
  // frame's own width and height. The designed kWidth and kHeight are outer sizes.
  const SIZE frame = FrameSize(SIZE{0, 0});
  const RECT work = WorkArea();
  const int work_width = work.right - work.left, work_height = work.bottom - work.top;
  SIZE client{Px(kWidth) - frame.cx, Px(kHeight) - frame.cy};
  const int text_left = Px(kTextLeft), text_top = Px(kTextTop);
  int text_width = client.cx - text_left - Px(kMargin);
  SIZE text = MeasureMessage(text_width);
  // Example: on a 1920 px wide work area, a tall message widens the outer window toward 1536 px.
  // This happens only if that is wider than the present text width.
  if (text.cy > work_height / 2) {
    const int wider = work_width * 4 / 5 - frame.cx - text_left - Px(kMargin);
    if (wider > text_width) {
      client.cx += wider - text_width;
      text_width = wider;
      text = MeasureMessage(text_width);
    }
  }
  // Room for the check box row is kept only when the check box exists.
  const int check_row = not_reboot_ ? Px(kCheckHeight) + Px(kButtonGap) : 0;
  const int bottom_part = Px(kRowGap) + check_row + Px(kButtonHeight) + Px(kButtonMargin);
  // The content is never shorter than the icon's bottom edge.
  const int content_height = std::max<int>(text.cy, icon_box_.bottom - text_top);
  client.cy = std::max<int>(client.cy, text_top + content_height + bottom_part);
  // The window is at least its designed height but never taller than the work area.
  client.cy = std::min<int>(client.cy, work_height - frame.cy);

  const int button_top = client.cy - Px(kButtonMargin) - Px(kButtonHeight);
  int right = client.cx - Px(kButtonMargin);
  // Index 0 is placed rightmost. Each later button goes one gap to the left of the one before.
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const int width = ButtonWidth(i);
    MoveWindow(buttons_[i], right - width, button_top, width, Px(kButtonHeight), FALSE);
    right -= width + Px(kButtonGap);
  }
  if (not_reboot_) {
    MoveWindow(not_reboot_, text_left, button_top - Px(kButtonGap) - Px(kCheckHeight),
               client.cx - text_left - Px(kMargin), Px(kCheckHeight), FALSE);
  }
  MoveWindow(message_, text_left, text_top, text_width,
             client.cy - bottom_part - text_top + Px(kRowGap) / 2, FALSE);
  return client;
}

// The check box is read here, while the window still exists, because Run destroys it after the
// loop.
void NoticeWindow::Answer(size_t button) {
  answer_.result = box_->buttons[button].result;
  answer_.not_reboot_checked =
      not_reboot_ && SendMessageW(not_reboot_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  EndModal();
}

// The check box also sends BN_CLICKED, with id 110. It falls outside the button range, so it only
// toggles and ends nothing.
void NoticeWindow::OnCommand(int id, int notification) {
  if (notification != BN_CLICKED) return;
  if (id == IDCANCEL) {
    Answer(box_->escape_index);
  } else if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<int>(buttons_.size())) {
    Answer(static_cast<size_t>(id - kFirstButtonId));
  }
}

void NoticeWindow::OnPaint(HDC dc) {
  // If the icon resource did not load, the icon area is left blank.
  if (icon_) DrawPicture(dc, icon_, icon_box_);
}

}  // namespace kvx::ui::win32
