// Placing the wizard's controls. Sizes are designed in pixels at 96 DPI for
// the standard window and scaled by the enlarged scale modes and the display
// DPI. Texts are measured, so long translations make their labels taller and
// push what follows down; the window grows when the panel overflows.
#include "ui/win32/wizard_window.h"

#include <algorithm>
#include <string>

#include "platform/win32/system_library.h"
#include "ui/win32/wizard_drawing.h"

namespace kvx::ui::win32 {
namespace {

using C = WizardControl;

// The standard window at 96 DPI.
constexpr int kClientWidth = 500, kPanelHeight = 313, kBarHeight = 47;
// Pixel sizes at 96 DPI, before the scale-mode percentage is applied.
constexpr int kLeftWidth = 164, kSmallSide = 55, kMargin = 12, kGap = 8;
constexpr int kPictureButtonWidth = 46, kPictureButtonHeight = 30;
constexpr int kStandardButtonWidth = 75, kStandardButtonHeight = 23, kAboutSide = 26;
constexpr int kCheckGlyph = 22, kProgressHeight = 18, kPercentWidth = 44;
constexpr int kAnimationHeight = 39;  // 585 twips
// 1440 twips per inch / 96 DPI = 15, so 585 twips is 39 px.
constexpr int kTwipsPerPixel = 15;

// Scale modes 2 and 3 enlarge the whole window (2: 9840 twips wide).
int ScaleModePercent(int scale_mode) {
  // Any mode other than 2 or 3 keeps the standard size.
  switch (scale_mode) {
    case 2: return 131;
    case 3: return 160;
    default: return 100;
  }
}

struct Scaler {
  int dpi;
  int percent;
  // One MulDiv applies both the scale mode and the DPI, so there is a single rounding. For
  // example, 500 px at 131% and 144 DPI gives MulDiv(65500, 144, 9600) = 983.
  int operator()(int pixels) const { return MulDiv(pixels * percent, dpi, 96 * 100); }
};

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The buffer has one extra character for the terminating null, which the resize below removes.
  std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(window, buffer.data(), length + 1);
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

// Height of a control's text wrapped at `width` in `font` (one line at least).
SIZE MeasureText(HWND control, HFONT font, int width, bool single_line = false) {
  const std::wstring caption = WindowText(control);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT box{0, 0, width, 0};
  const UINT format = DT_CALCRECT | DT_NOPREFIX | (single_line ? DT_SINGLELINE : DT_WORDBREAK);
  // An empty caption skips DrawTextW, so the box keeps a height of 0 and the font's line height is
  // used instead.
  if (!caption.empty()) DrawTextW(dc, caption.c_str(), -1, &box, format);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  // Width is the measured text width; height is at least one line of the font.
  return SIZE{box.right - box.left, std::max<LONG>(box.bottom - box.top, metrics.tmHeight)};
}

void Place(HWND control, int x, int y, int width, int height) {
  SetWindowPos(control, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFont(HWND control, HFONT font) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace

void WizardWindow::ApplyFonts() {
  fonts_ = MakeWizardFonts(look_, dpi_);
  for (size_t index = 0; index < controls_.size(); ++index) {
    // Every control gets the label font first; the controls below then get their own fonts.
    SetFont(controls_[index], fonts_.label.get());
  }
  SetFont(Control(C::lblMainTitle), fonts_.title.get());
  SetFont(Control(C::InfoAgree), fonts_.label_bold.get());
  SetFont(Control(C::InfoDisagree), fonts_.label_bold.get());
  SetFont(Control(C::lblRestart), fonts_.restart.get());
  for (C id : {C::cmdGoBack2, C::cmdGoNext2, C::cmdFinish2, C::cmdGoEnd2}) {
    SetFont(Control(id), fonts_.button.get());
  }
}

void WizardWindow::Layout() {
  if (!open_) return;
  const Scaler px{dpi_, ScaleModePercent(look_.scale_mode)};
  const int width = px(kClientWidth), margin = px(kMargin), gap = px(kGap);
  // The text column starts past the left strip, plus the margin and 2 px more.
  const int text_left = px(kLeftWidth) + px(kMargin + 2);
  const int text_width = width - text_left - margin;
  // The small picture is a square in the top right, 10 px down from the top.
  parts_.small = RECT{width - margin - px(kSmallSide), px(10), width - margin,
                      px(10) + px(kSmallSide)};

  // The title sits beside the small picture; the rest flows below both.
  int title_bottom = px(14);
  if (Shown(C::lblMainTitle)) {
    // The title is as wide as the space up to the small picture, less a gap, so its text wraps
    // before reaching the picture.
    const int title_width = parts_.small.left - px(kGap) - text_left;
    const SIZE title = MeasureText(Control(C::lblMainTitle), fonts_.title.get(), title_width);
    Place(Control(C::lblMainTitle), text_left, px(14), title_width, title.cy);
    title_bottom = px(14) + title.cy;
  }
  // Content starts below whichever is lower, the title or the small picture.
  int y = std::max(title_bottom, static_cast<int>(parts_.small.bottom)) + gap;

  const auto place_label = [&](C id, HFONT font) {
    if (!Shown(id)) return;
    const SIZE text = MeasureText(Control(id), font, text_width);
    Place(Control(id), text_left, y, text_width, text.cy);
    // y is the running top; each placed control moves it down by its height plus one gap.
    y += text.cy + gap;
  };
  // Check boxes and option buttons: glyph plus wrapped text, no gaps between.
  const auto box_height = [&](C id, HFONT font, int box_width) {
    const SIZE text = MeasureText(Control(id), font, box_width - px(kCheckGlyph));
    // 4 px is added to the wrapped text height, which is measured at the box width less the glyph.
    return static_cast<int>(text.cy) + px(4);
  };
  const auto place_boxes = [&](std::initializer_list<C> ids, HFONT font) {
    bool any = false;
    for (C id : ids) {
      if (!Shown(id)) continue;
      const int height = box_height(id, font, text_width);
      Place(Control(id), text_left, y, text_width, height);
      y += height;
      any = true;
    }
    // A gap follows a group only when at least one of its boxes is shown.
    if (any) y += gap;
  };

  place_label(C::lblMainInstructions, fonts_.label.get());
  if (Shown(C::lblInstallPath)) {
    const int height = MeasureText(Control(C::lblInstallPath), fonts_.label.get(), text_width,
                                   true).cy + px(8);
    Place(Control(C::lblInstallPath), text_left, y, text_width, height);
    y += height + px(2);
    // When the link follows, only 2 px separate it from the field; otherwise a full gap is added.
    if (!Shown(C::lblChangeSelFolder)) y += gap;
  }
  if (Shown(C::lblChangeSelFolder)) {
    const SIZE link =
        MeasureText(Control(C::lblChangeSelFolder), fonts_.link.get(), text_width, true);
    // The link is its text width plus 6 px, at most the column width, and is aligned to the right.
    const int link_width = std::min(text_width, static_cast<int>(link.cx) + px(6));
    Place(Control(C::lblChangeSelFolder), text_left + text_width - link_width, y, link_width,
          link.cy + px(4));
    // Only half a gap follows the link.
    y += link.cy + px(4) + gap / 2;
  }
  place_label(C::lblMoreInstructions, fonts_.label.get());
  place_boxes({C::chkPrograms, C::chkStartMenu, C::chkDesktop, C::chkAllUsers,
               C::chkCurrentUser},
              fonts_.label.get());

  // Associations: two columns of four, rows as tall as their taller box.
  const int column_width = (text_width - gap) / 2;
  bool any_association = false;
  for (size_t row = 0; row < kAssociationBoxes / 2; ++row) {
    // Row r pairs box r in the left column with box r plus half the box count in the right column.
    const C left = AssociationBox(row), right = AssociationBox(row + kAssociationBoxes / 2);
    int height = 0;
    for (C id : {left, right}) {
      if (Shown(id)) height = std::max(height, box_height(id, fonts_.label.get(), column_width));
    }
    // A row with neither box shown takes no space.
    if (height == 0) continue;
    if (Shown(left)) Place(Control(left), text_left, y, column_width, height);
    if (Shown(right)) Place(Control(right), text_left + column_width + gap, y, column_width, height);
    y += height;
    any_association = true;
  }
  if (any_association) y += gap;

  if (Shown(C::NewProgressBar) || Shown(C::picProgress)) {
    const int bar_height = px(kProgressHeight), percent_width = px(kPercentWidth);
    // The bar and its percent label share one row, and picProgress covers the full width of the
    // same row. All three are placed when either bar is shown.
    Place(Control(C::NewProgressBar), text_left, y, text_width - percent_width - gap, bar_height);
    Place(Control(C::lblNewProgPercent), text_left + text_width - percent_width, y, percent_width,
          bar_height);
    Place(Control(C::picProgress), text_left, y, text_width, bar_height);
    y += bar_height + gap;
  }
  if (Shown(C::aniPicture) && animation_.loaded()) {
    const int height = px(kAnimationHeight);
    const Picture& frame = animation_.frame();
    const int frame_width =
        std::min(text_width, MulDiv(frame.width(), height, std::max(1, frame.height())));
    Place(Control(C::aniPicture), text_left, y, frame_width, height);
    y += height + gap;
  }
  place_boxes({C::chkFinish, C::chkReadme}, fonts_.label.get());
  place_label(C::lblRestart, fonts_.restart.get());
  place_boxes({C::chkReboot}, fonts_.label.get());

  // The information text takes the room the agreement buttons leave.
  if (Shown(C::txtInfoText)) {
    const int agree = box_height(C::InfoAgree, fonts_.label_bold.get(), text_width);
    const int disagree = box_height(C::InfoDisagree, fonts_.label_bold.get(), text_width);
    // Room is what is left of the standard panel after the bottom margin, both agreement buttons,
    // one gap and everything above.
    const int room = px(kPanelHeight) - margin - agree - disagree - gap - y;
    // The text is never shorter than 80 px, so a crowded page pushes the buttons down and the
    // panel grows.
    const int info_height = std::max(px(80), room);
    Place(Control(C::txtInfoText), text_left, y, text_width, info_height);
    y += info_height + gap;
    Place(Control(C::InfoAgree), text_left, y, text_width, agree);
    y += agree;
    Place(Control(C::InfoDisagree), text_left, y, text_width, disagree);
    y += disagree + gap;
  }

  // The trailing gap is swapped for the margin, and the panel is never shorter than the standard
  // height.
  const int panel_bottom = std::max(px(kPanelHeight), y - gap + margin);
  parts_.panel = RECT{px(kLeftWidth), 0, width, panel_bottom};
  parts_.left = RECT{0, 0, px(kLeftWidth), panel_bottom};
  parts_.bar_top = panel_bottom;

  // The bar: buttons from the right, the about button on the left.
  const bool standard = look_.standard_buttons;
  // Twips are converted to pixels by integer division before scaling. For example, 450 twips gives
  // 30 px, which widens standard buttons by 10.
  const int offset = px(look_.button_offset_twips / kTwipsPerPixel);
  int button_width = standard ? px(kStandardButtonWidth) + offset / 3 : px(kPictureButtonWidth);
  const int button_height = standard ? px(kStandardButtonHeight) : px(kPictureButtonHeight);
  if (standard) {
    for (C id : {C::cmdGoBack2, C::cmdGoNext2, C::cmdFinish2, C::cmdGoEnd2}) {
      const SIZE caption = MeasureText(Control(id), fonts_.button.get(), width, true);
      // All standard buttons share one width: the widest caption plus 20 px, if that is wider than
      // the default.
      button_width = std::max(button_width, static_cast<int>(caption.cx) + px(20));
    }
  }
  const int bar_height = px(kBarHeight);
  // Buttons are centred vertically in the bar.
  const int button_top = panel_bottom + (bar_height - button_height) / 2;
  int right = width - margin;
  // Buttons are placed right to left: cancel, finish, next, back.
  const C order[] = {standard ? C::cmdGoEnd2 : C::cmdGoEnd, standard ? C::cmdFinish2 : C::cmdFinish,
                     standard ? C::cmdGoNext2 : C::cmdGoNext, standard ? C::cmdGoBack2 : C::cmdGoBack};
  for (C id : order) {
    if (!Shown(id)) continue;
    Place(Control(id), right - button_width, button_top, button_width, button_height);
    // A 10 px space follows only the cancel slot; 6 px separates the other buttons.
    right -= button_width + (id == order[0] ? px(10) : px(6));
  }
  const int about = px(kAboutSide);
  Place(Control(C::cmdAbout), margin, panel_bottom + (bar_height - about) / 2, about, about);

  const SIZE left_size{parts_.left.right, parts_.left.bottom};
  const SIZE small_size{parts_.small.right - parts_.small.left,
                        parts_.small.bottom - parts_.small.top};
  // Pictures are decoded again only when their sizes change; the small picture is compared by
  // width alone.
  if (left_size.cx != left_size_.cx || left_size.cy != left_size_.cy ||
      small_size.cx != small_size_.cx) {
    pictures_.Load(look_, left_size, small_size);
    left_size_ = left_size;
    small_size_ = small_size;
  }
  ResizeClient(width, panel_bottom + bar_height);
}

void WizardWindow::ResizeClient(int width, int height) {
  RECT client{};
  GetClientRect(handle(), &client);
  // Nothing is done when the client area already has this size.
  if (client.right == width && client.bottom == height) return;
  using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjust_for_dpi =
      kvx::win32::SystemProc<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
  RECT frame{0, 0, width, height};
  const DWORD style = static_cast<DWORD>(GetWindowLongW(handle(), GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongW(handle(), GWL_EXSTYLE));
  // The per-DPI adjustment is used when available; otherwise, or if it fails, the frame is sized
  // by AdjustWindowRectEx.
  if (!adjust_for_dpi || !adjust_for_dpi(&frame, style, FALSE, ex_style, dpi_)) {
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  }
  SetWindowPos(handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centred on the work area of the window's monitor.
void WizardWindow::Centre() {
  RECT window{};
  GetWindowRect(handle(), &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The whole primary screen is used when the monitor's information cannot be read.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(MonitorFromWindow(handle(), MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    work = monitor.rcWork;
  }
  const int width = window.right - window.left, height = window.bottom - window.top;
  // A window larger than the work area is placed at its top-left corner rather than off screen.
  SetWindowPos(handle(), nullptr, work.left + std::max<int>(0, (work.right - work.left - width) / 2),
               work.top + std::max<int>(0, (work.bottom - work.top - height) / 2), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WizardWindow::Paint(HDC dc) {
  // Paints the panel, then the pictures over their rectangles, then the bar in the button-face
  // colour with an etched line along its top.
  FillRect(dc, &parts_.panel, panel_brush_);
  DrawPicture(dc, pictures_.left(), parts_.left);
  DrawPicture(dc, pictures_.small(), parts_.small);
  RECT client{};
  GetClientRect(handle(), &client);
  RECT bar{client.left, parts_.bar_top, client.right, client.bottom};
  FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &bar, EDGE_ETCHED, BF_TOP);
}

}  // namespace kvx::ui::win32
