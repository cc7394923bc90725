// Creating, filling and arranging the patch window's controls. The window
// keeps its designed width and grows in height to fit its texts.
#include <algorithm>

#include "platform/win32/small_window.h"
#include "platform/win32/wide.h"
#include "ui/win32/patch_window.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;
using C = PatchControl;

// The window class name this file registers windows under.
constexpr wchar_t kClassName[] = L"KVXPatch";
// A fixed dialog frame: no sizing border, no minimise or maximise box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT lets IsDialogMessage tab into the child controls. WS_EX_APPWINDOW puts the
// window on the taskbar.
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;

// Twips: the designed window and the places in it.
constexpr int kClientWidth = 7500, kMinClientHeight = 3600;
// Twips, except kIconPixels, which is in pixels. At 96 DPI, kMargin 300 is 20 px and kClientWidth
// 7500 is 500 px.
constexpr int kMargin = 300, kIconGap = 180, kSectionGap = 300, kLineGap = 150;
constexpr int kButtonHeight = 405, kButtonWidth = 1500, kButtonGap = 120, kButtonPadding = 360;
constexpr int kIconPixels = 32;

// These are the flags used to measure wrapped labels.
constexpr UINT kWrap = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

struct LabelRow {
  C id;
  DWORD style;
};

// Controls are created in this order, which is also their tab and z-order. The labels have no
// WS_VISIBLE; PlaceLabel shows or hides each one.
constexpr LabelRow kLabels[] = {
    {C::lblPatchTitle, SS_LEFT | SS_NOPREFIX},
    {C::lblPatchDescriptionTitle, SS_LEFT | SS_NOPREFIX},
    {C::lblPatchInfo, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL},
    {C::lblPatchInstructions, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL},
};

// Children start at zero size; Layout positions them. The control id is passed in the menu
// argument, as child windows require.
HWND AddChild(HWND parent, const wchar_t* control_class, DWORD style, C id) {
  return CreateWindowExW(0, control_class, L"", WS_CHILD | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void SetText(HWND control, text::TextView value) { SetWindowTextW(control, WideArg(value)); }

}  // namespace

bool PatchWindow::Open() {
  // The DPI is read before the fonts are created, because they are sized from it.
  if (!CreateOwnWindow(kClassName, kStyle, kExStyle)) return false;
  open_ = true;
  dpi_ = kvx::win32::DisplayDpi();
  CreateFonts();
  CreateControls();
  return true;
}

void PatchWindow::CreateFonts() {
  title_font_ = CreateControlFont(page_.title_font, dpi_);
  // The two heading fonts differ only in FontStyle's second flag. ApplyTexts and Layout pick one
  // by description_title_underlined.
  heading_font_ = CreateControlFont(page_.label_font, dpi_, FontStyle{true, true});
  plain_heading_font_ = CreateControlFont(page_.label_font, dpi_, FontStyle{true, false});
  label_font_ = CreateControlFont(page_.label_font, dpi_);
  button_font_ = CreateControlFont(page_.button_font, dpi_);
}

void PatchWindow::CreateControls() {
  // SS_REALSIZECONTROL makes the icon fill the control's size, which Layout sets.
  HWND icon = AddChild(handle(), L"STATIC", WS_VISIBLE | SS_ICON | SS_REALSIZECONTROL,
                       C::imgPatchIcon);
  // The icon is loaded at 32 px scaled by DPI: 48 px at 144 DPI.
  const auto picture = LoadImageW(GetModuleHandleW(nullptr), L"APPICO1", IMAGE_ICON,
                                  MulDiv(kIconPixels, dpi_, 96), MulDiv(kIconPixels, dpi_, 96), 0);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
  for (const LabelRow& row : kLabels) AddChild(handle(), L"STATIC", row.style, row.id);
  // Apply starts hidden; ApplyTexts shows it when next_visible is set.
  AddChild(handle(), L"BUTTON", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, C::cmdPatchNext);
  AddChild(handle(), L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, C::cmdPatchCancel);
  // The description title's font is set in ApplyTexts, because it depends on the page.
  SetControlFont(Control(C::lblPatchTitle), title_font_);
  SetControlFont(Control(C::lblPatchInfo), label_font_);
  SetControlFont(Control(C::lblPatchInstructions), label_font_);
  SetControlFont(Control(C::cmdPatchNext), button_font_);
  SetControlFont(Control(C::cmdPatchCancel), button_font_);
}

void PatchWindow::ApplyTexts() {
  SetText(handle(), page_.caption);
  SetText(Control(C::lblPatchTitle), page_.caption);
  SetText(Control(C::lblPatchDescriptionTitle), page_.description_title);
  SetText(Control(C::lblPatchInfo), page_.info);
  SetText(Control(C::lblPatchInstructions), page_.instructions);
  SetText(Control(C::cmdPatchNext), page_.next_text);
  SetText(Control(C::cmdPatchCancel), page_.cancel_text);
  SetControlFont(Control(C::lblPatchDescriptionTitle),
                 page_.description_title_underlined ? heading_font_ : plain_heading_font_);
  // SW_SHOWNA shows the button without activating it.
  ShowWindow(Control(C::cmdPatchNext), page_.next_visible ? SW_SHOWNA : SW_HIDE);
}

// Returns the top of whatever follows the label.
int PatchWindow::PlaceLabel(C id, HFONT font, const text::Text& value, bool visible, int top,
                            int left, int width) {
  HWND label = Control(id);
  ShowWindow(label, visible ? SW_SHOWNA : SW_HIDE);
  // A hidden or empty label takes no room: the next label starts at the same top.
  if (!visible || value.empty()) return top;
  const int height = kvx::win32::MeasureText(handle(), font, value, width, kWrap).cy;
  MoveWindow(label, left, top, width, height, FALSE);
  // Example: a 40 px high label placed at top 100 returns 150 at 96 DPI, because the line gap is
  // 10 px.
  return top + height + Px(kLineGap);
}

void PatchWindow::Layout() {
  // The labels span the client width minus both margins: 500 − 2 × 20 = 460 px at 96 DPI.
  const int left = Px(kMargin), width = Px(kClientWidth) - 2 * left;
  const int icon = MulDiv(kIconPixels, dpi_, 96);
  MoveWindow(Control(C::imgPatchIcon), left, Px(kMargin), icon, icon, FALSE);
  const int title_left = left + icon + Px(kIconGap);
  const int title_bottom = PlaceLabel(C::lblPatchTitle, title_font_.get(), page_.caption, true, Px(kMargin),
                                      title_left, left + width - title_left);
  // The description starts below whichever is lower, the title or the icon.
  int top = std::max(title_bottom, Px(kMargin) + icon) + Px(kSectionGap);
  const HFONT heading =
      page_.description_title_underlined ? heading_font_.get() : plain_heading_font_.get();
  top = PlaceLabel(C::lblPatchDescriptionTitle, heading, page_.description_title,
                   page_.description_title_visible, top,
                   left, width);
  top = PlaceLabel(C::lblPatchInfo, label_font_.get(), page_.info, page_.info_visible, top, left,
                   width);
  top = PlaceLabel(C::lblPatchInstructions, label_font_.get(), page_.instructions,
                   page_.instructions_visible, top, left, width);
  // The window never gets shorter than kMinClientHeight. Otherwise it fits the texts, a gap, the
  // buttons and the margin.
  const int height = std::max(Px(kMinClientHeight),
                              top + Px(kSectionGap) + Px(kButtonHeight) + Px(kMargin));
  const SIZE client{Px(kClientWidth), height};
  PlaceButtons(client);
  RECT frame{0, 0, client.cx, client.cy};
  // The client size is turned into an outer size for this style. The position is left alone,
  // because Show centres the window.
  AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  SetWindowPos(handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Apply stands at the right; without it, Close takes its place.
void PatchWindow::PlaceButtons(SIZE client) {
  const auto button_width = [&](const text::Text& caption) {
    const int text = kvx::win32::MeasureText(handle(), button_font_.get(), caption, 0,
                                             DT_SINGLELINE | DT_NOPREFIX).cx;
    return std::max(Px(kButtonWidth), text + Px(kButtonPadding));
  };
  const int top = client.cy - Px(kMargin) - Px(kButtonHeight);
  const int right = client.cx - Px(kMargin);
  const int next_width = button_width(page_.next_text);
  const int cancel_width = button_width(page_.cancel_text);
  // With Apply hidden, Close sits at the right edge.
  int cancel_left = right - cancel_width;
  if (page_.next_visible) {
    MoveWindow(Control(C::cmdPatchNext), right - next_width, top, next_width, Px(kButtonHeight),
               FALSE);
    // Example at 96 DPI: with Apply 100 px and Close 100 px wide and right at 480, Apply spans
    // 380–480 and Close spans 272–372.
    cancel_left = right - next_width - Px(kButtonGap) - cancel_width;
  }
  MoveWindow(Control(C::cmdPatchCancel), cancel_left, top, cancel_width, Px(kButtonHeight), FALSE);
}

void PatchWindow::Centre() {
  RECT window{};
  GetWindowRect(handle(), &window);
  // The full screen is used if the work area query fails and leaves this unchanged.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = window.right - window.left, height = window.bottom - window.top;
  // When the window is larger than the work area, its top-left corner is kept at the work area's
  // corner.
  SetWindowPos(handle(), nullptr, work.left + std::max<int>(0, (work.right - work.left - width) / 2),
               work.top + std::max<int>(0, (work.bottom - work.top - height) / 2), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kvx::ui::win32
