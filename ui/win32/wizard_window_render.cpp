// Rendering a WizardPage: texts, check states and which controls show.
#include "ui/win32/wizard_window.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/win32/wide.h"
#include "ui/win32/wizard_button_names.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;
using C = WizardControl;

// Timer id for the animation: UpdateAnimation starts it with SetTimer and stops it with KillTimer,
// and animating_ records whether it is running.
constexpr UINT_PTR kAnimationTimer = 1;

// Sets a control's text only when it changes, so nothing flickers.
void SetText(HWND control, text::TextView caption) {
  // The length comes first so the buffer can hold the terminator GetWindowTextW writes. For
  // "Next", length is 4, the buffer holds 5 and resize then trims it back to 4.
  const int length = GetWindowTextLengthW(control);
  std::wstring current(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(control, current.data(), length + 1);
  current.resize(static_cast<size_t>(length));
  // The sizes must match before std::equal runs, because std::equal reads as many caption elements
  // as current holds.
  if (current.size() == caption.size() &&
      std::equal(current.begin(), current.end(), caption.begin())) {
    return;
  }
  SetWindowTextW(control, WideArg(caption));
}

// The edit control breaks lines only at CR LF.
text::Text WithCrLf(text::TextView source) {
  // One extra character per 16 is only an estimate for the inserted CRs; the string still grows if
  // more are needed.
  text::Text result;
  result.reserve(source.size() + source.size() / 16);
  for (size_t index = 0; index < source.size(); ++index) {
    const char16_t c = source[index];
    // A bare LF gets a CR in front, and a CR not followed by an LF gets an LF after it. "a\nb"
    // becomes "a\r\nb", while "a\r\nb" stays unchanged because each half sees its partner.
    if (c == u'\n' && (index == 0 || source[index - 1] != u'\r')) result += u'\r';
    result += c;
    if (c == u'\r' && (index + 1 == source.size() || source[index + 1] != u'\n')) result += u'\n';
  }
  return result;
}

void SetCheck(HWND control, bool checked) {
  SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Yields null for slots past the page's list, so all kAssociationBoxes controls can be driven:
// unused slots get empty text, stay unchecked and stay hidden.
const WizardCheckBox* AssociationAt(const WizardPage& page, size_t index) {
  return index < page.associations.size() ? &page.associations[index] : nullptr;
}

}  // namespace

// When the window is not open, page_ keeps the previous page. was_busy is read before the copy so
// the cursor changes only when busy flips. UpdateAnimation must follow DecideVisibility because it
// overwrites the aniPicture entry, and KeepFocusUsable must follow ApplyVisibility because it
// tests real window visibility.
void WizardWindow::Render(const WizardPage& page) {
  if (!open_) return;
  const bool was_busy = page_.busy;
  page_ = page;
  SetText(handle(), page_.caption);
  ApplyTexts();
  ApplyStates();
  DecideVisibility();
  UpdateAnimation();
  Layout();
  ApplyVisibility();
  KeepFocusUsable();
  if (page_.busy != was_busy) {
    SetCursor(LoadCursorW(nullptr, page_.busy ? IDC_WAIT : IDC_ARROW));
  }
  // The taskbar progress is cleared only when the page has no progress style; otherwise it keeps
  // what SetProgress last showed.
  if (page_.progress == WizardProgressStyle::kNone) taskbar_.Clear(handle());
  InvalidateRect(handle(), nullptr, TRUE);
}

// Every caption goes through SetText, so repeated renders reset only captions that changed.
void WizardWindow::ApplyTexts() {
  SetText(Control(C::lblMainTitle), page_.title);
  SetText(Control(C::lblMainInstructions), page_.instructions);
  SetText(Control(C::lblMoreInstructions), page_.more_instructions);
  SetText(Control(C::lblInstallPath), page_.install_path);
  SetText(Control(C::lblChangeSelFolder), page_.change_link);
  SetText(Control(C::txtInfoText), WithCrLf(page_.info_text));
  SetText(Control(C::InfoAgree), page_.agree_text);
  SetText(Control(C::InfoDisagree), page_.disagree_text);
  SetText(Control(C::lblRestart), page_.restart_label);
  // Table entries with a box member pointer tie a control to a WizardCheckBox field of the page.
  // ApplyStates and DecideVisibility walk the same table for check state and visibility.
  for (const WizardControlEntry& entry : WizardControlTable()) {
    if (entry.box) SetText(Control(entry.id), (page_.*entry.box).text);
  }
  for (size_t index = 0; index < kAssociationBoxes; ++index) {
    const WizardCheckBox* box = AssociationAt(page_, index);
    SetText(Control(AssociationBox(index)), box ? box->text : text::Text());
  }
  SetText(Control(C::cmdGoNext2), look_.next_text);
  SetText(Control(C::cmdGoBack2), look_.back_text);
  SetText(Control(C::cmdGoEnd2), look_.cancel_text);
  SetText(Control(C::cmdFinish2), look_.finish_text);
  for (C id : {C::cmdAbout, C::cmdGoBack, C::cmdGoNext, C::cmdFinish, C::cmdGoEnd}) {
    SetText(Control(id), PictureButtonName(look_, id));
  }
}

void WizardWindow::ApplyStates() {
  for (const WizardControlEntry& entry : WizardControlTable()) {
    if (entry.box) SetCheck(Control(entry.id), (page_.*entry.box).checked);
  }
  for (size_t index = 0; index < kAssociationBoxes; ++index) {
    const WizardCheckBox* box = AssociationAt(page_, index);
    SetCheck(Control(AssociationBox(index)), box && box->checked);
  }
  // The agree and disagree controls always get opposite states, so exactly one of them is checked.
  SetCheck(Control(C::InfoAgree), page_.agreed);
  SetCheck(Control(C::InfoDisagree), !page_.agreed);
  // Both variants of Next and Cancel are enabled together, whichever one is shown.
  for (C id : {C::cmdGoNext, C::cmdGoNext2}) EnableWindow(Control(id), page_.next_enabled);
  for (C id : {C::cmdGoEnd, C::cmdGoEnd2}) EnableWindow(Control(id), page_.cancel_enabled);
  // The standard Next (or OK) button shows that Enter presses it.
  const C default_button = DefaultButton();
  // Only the standard push buttons get the default style; passing TRUE redraws them with it.
  for (C id : {C::cmdGoNext2, C::cmdFinish2, C::cmdGoBack2, C::cmdGoEnd2}) {
    SendMessageW(Control(id), BM_SETSTYLE, id == default_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                 TRUE);
  }
}

void WizardWindow::DecideVisibility() {
  // Everything starts hidden, so any control not named below stays hidden.
  shown_.fill(false);
  const auto show = [this](C id, bool visible) { shown_[IndexOf(id)] = visible; };
  show(C::lblMainTitle, !page_.title.empty());
  show(C::lblMainInstructions, !page_.instructions.empty());
  show(C::lblMoreInstructions, !page_.more_instructions.empty());
  show(C::lblInstallPath, page_.folder_visible);
  show(C::lblChangeSelFolder, page_.change_link_visible);
  for (const WizardControlEntry& entry : WizardControlTable()) {
    if (entry.box) show(entry.id, (page_.*entry.box).visible);
  }
  show(C::txtInfoText, page_.info_visible);
  show(C::InfoAgree, page_.info_visible);
  show(C::InfoDisagree, page_.info_visible);
  for (size_t index = 0; index < kAssociationBoxes; ++index) {
    const WizardCheckBox* box = AssociationAt(page_, index);
    show(AssociationBox(index), box && box->visible);
  }
  show(C::NewProgressBar, page_.progress == WizardProgressStyle::kModern);
  show(C::lblNewProgPercent, page_.progress == WizardProgressStyle::kModern);
  show(C::picProgress, page_.progress == WizardProgressStyle::kClassic);
  // UpdateAnimation replaces this entry with whether the animation is actually running.
  show(C::aniPicture, page_.animation_visible && animation_.loaded());
  show(C::lblRestart, page_.restart_label_visible);
  show(C::cmdAbout, page_.about_visible);
  // For each of the four navigation buttons only one variant can show; the other keeps the false
  // from fill.
  const bool standard = look_.standard_buttons;
  show(standard ? C::cmdGoBack2 : C::cmdGoBack, page_.back_visible);
  show(standard ? C::cmdGoNext2 : C::cmdGoNext, page_.next_visible);
  show(standard ? C::cmdFinish2 : C::cmdFinish, page_.finish_visible);
  show(standard ? C::cmdGoEnd2 : C::cmdGoEnd, page_.cancel_visible);
}

void WizardWindow::ApplyVisibility() {
  // shown_ is indexed in parallel with controls_. The WS_VISIBLE style test also counts a control
  // flagged visible while its parent is hidden. ShowWindow is called only on a change, and
  // SW_SHOWNA shows without activating.
  for (size_t index = 0; index < controls_.size(); ++index) {
    const bool visible = IsWindowVisible(controls_[index]) ||
                         (GetWindowLongW(controls_[index], GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible != shown_[index]) ShowWindow(controls_[index], shown_[index] ? SW_SHOWNA : SW_HIDE);
  }
}

// The file is loaded on the first render that wants it. The timer is set only when running starts
// and killed only when it stops, so repeated renders leave a running timer alone. A failed load
// leaves run false.
void WizardWindow::UpdateAnimation() {
  const bool wanted = page_.animation_visible && !look_.animation_file.empty();
  if (wanted && !animation_.loaded()) animation_.Load(look_.animation_file);
  const bool run = wanted && animation_.loaded();
  if (run && !animating_) {
    SetTimer(handle(), kAnimationTimer, static_cast<UINT>(animation_.delay_ms()), nullptr);
  } else if (!run && animating_) {
    KillTimer(handle(), kAnimationTimer);
  }
  animating_ = run;
  shown_[IndexOf(C::aniPicture)] = run;
}

// Priority is Next, then Finish, then Cancel, each as its standard or picture variant. A finish
// screen with Next hidden and standard buttons gives cmdFinish2.
WizardControl WizardWindow::DefaultButton() const {
  const bool standard = look_.standard_buttons;
  if (page_.next_visible) return standard ? C::cmdGoNext2 : C::cmdGoNext;
  if (page_.finish_visible) return standard ? C::cmdFinish2 : C::cmdFinish;
  return standard ? C::cmdGoEnd2 : C::cmdGoEnd;
}

// A focus left on a control that just disappeared moves to the default button.
void WizardWindow::KeepFocusUsable() {
  // While the window itself is hidden, focus is left alone.
  if (!IsWindowVisible(handle())) return;
  HWND focus = GetFocus();
  // Focus stays where it is when it sits on a visible, enabled child.
  if (focus && IsChild(handle(), focus) && IsWindowVisible(focus) && IsWindowEnabled(focus)) return;
  HWND fallback = Control(DefaultButton());
  if (!IsWindowVisible(fallback) || !IsWindowEnabled(fallback)) {
    // When the default button cannot take focus, the choice falls to the item GetNextDlgTabItem
    // returns; if that is null, focus is unchanged.
    fallback = GetNextDlgTabItem(handle(), nullptr, FALSE);
  }
  if (fallback) SetFocus(fallback);
}

// Ignored while closed. Modern style resets the range to 0..100 on each call, so a value of 42
// puts the bar at 42 and the label at "42%". Classic style stores the value and invalidates the
// picture without erasing it. Taskbar progress follows any style, and RDW_UPDATENOW paints at once
// instead of waiting for queued paint messages.
void WizardWindow::SetProgress(WizardProgressStyle style, int value) {
  if (!open_) return;
  if (style == WizardProgressStyle::kModern) {
    SendMessageW(Control(C::NewProgressBar), PBM_SETRANGE32, 0, 100);
    SendMessageW(Control(C::NewProgressBar), PBM_SETPOS, static_cast<WPARAM>(value), 0);
    SetText(Control(C::lblNewProgPercent), text::FromInt(value) + u"%");
  } else if (style == WizardProgressStyle::kClassic) {
    classic_percent_ = value;
    InvalidateRect(Control(C::picProgress), nullptr, FALSE);
  }
  if (look_.taskbar_progress) taskbar_.Show(handle(), value);
  RedrawWindow(handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace kvx::ui::win32
