/*
 * Creates and drives the wizard window. Open builds the window, its controls, fonts, tooltips and
 * optional about entry, then lays them out; Show centres it the first time. Run pumps messages
 * until the loop ends, and HandleMessage routes commands, owner drawing, colours, cursors, the
 * animation timer, the system menu and DPI changes. A user action first updates the held copy of
 * the page, then reaches the WizardEvents through Notify, which does nothing outside Run. Close
 * undoes what Open set up, and calling it again on a closed window does nothing.
 */
#include "ui/win32/wizard_window.h"

#include <commctrl.h>

#include "platform/win32/message_pump.h"
#include "platform/win32/small_window.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"
#include "ui/win32/hidden_key_preview.h"
#include "ui/win32/wizard_drawing.h"
#include "ui/win32/wizard_button_names.h"

namespace kvx::ui::win32 {
namespace {

using kvx::win32::WideArg;
using C = WizardControl;

constexpr wchar_t kClassName[] = L"KVXWizard";
// A fixed dialog frame: no sizing border, no minimise or maximise box.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
// The WM_SYSCOMMAND handler masks off the low four bits, so this ID must have them clear, as
// 0x0110 does.
constexpr UINT kAboutCommand = 0x0110;  // system-menu entries stay below 0xF000
constexpr UINT_PTR kAnimationTimer = 1;

int WindowDpi(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up once at run time; when the function is missing or returns 0, the display's DPI is
  // used instead.
  static const auto dpi_for_window =
      kvx::win32::SystemProc<DpiForWindow>(L"user32.dll", "GetDpiForWindow");
  const int dpi = dpi_for_window ? static_cast<int>(dpi_for_window(window)) : 0;
  return dpi > 0 ? dpi : kvx::win32::DisplayDpi();
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Clears the slot when the loop ends, however it ends.
struct EventsScope {
  // Refers to the window's own events_ pointer, not a copy of it.
  WizardEvents*& slot;
  ~EventsScope() { slot = nullptr; }
};

}  // namespace

template <class Call>
void WizardWindow::Notify(Call call) {
  // Before and after Run there are no events, so actions are dropped.
  if (!events_) return;
  try {
    call(*events_);
  } catch (...) {
    // Exceptions must not cross the window procedure: the loop that
    // dispatched this message rethrows it.
    kvx::win32::StorePendingWindowException(std::current_exception());
  }
}

void WizardWindow::Open(const WizardLook& look) {
  // Opening an already open window tears it down first, so each Open starts from a fresh window.
  Close();
  look_ = look;
  // If creation fails, open_ stays false, and Show, Hide, Layout and Close all do nothing.
  if (!CreateOwnWindow(kClassName, kStyle, kExStyle)) return;
  open_ = true;
  dpi_ = WindowDpi(handle());
  panel_brush_ = CreateSolidBrush(kPanelColour);
  controls_ = CreateWizardControls(handle());
  // Fonts must exist before Layout, which measures text in them. Tooltips come after the controls
  // because each tool is keyed by a control's handle.
  ApplyFonts();
  CreateTooltips();
  if (!look_.about_menu_text.empty()) AddAboutMenu();
  Layout();
}

void WizardWindow::Show() {
  if (!open_) return;
  // Centred only on the first Show, so a window the user moved stays where it is across Hide and
  // Show; Close resets this.
  if (!centred_) Centre();
  centred_ = true;
  ShowWindow(handle(), SW_SHOWNORMAL);
  SetForegroundWindow(handle());
  KeepFocusUsable();
  UpdateWindow(handle());
}

void WizardWindow::Hide() {
  if (open_) ShowWindow(handle(), SW_HIDE);
}

void WizardWindow::Close() {
  if (!open_) return;
  // The animation timer is stopped while the window handle is still valid.
  if (animating_) KillTimer(handle(), kAnimationTimer);
  animating_ = false;
  taskbar_.Clear(handle());
  taskbar_.Release();
  DestroyOwnWindow();
  tooltip_ = nullptr;
  // Controls, visibility and fonts are reset, so a later Open starts with no handles left from the
  // destroyed window.
  controls_.fill(nullptr);
  shown_.fill(false);
  fonts_ = WizardFonts();
  if (panel_brush_) DeleteObject(panel_brush_);
  panel_brush_ = nullptr;
  open_ = centred_ = false;
}

void WizardWindow::Run(WizardEvents& events) {
  events_ = &events;
  // Resets events_ to null however Run ends, including when it ends by an exception.
  EventsScope scope{events_};
  MSG message;
  // GetMessageW returns 0 for WM_QUIT and -1 on error, and either one ends the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Hidden keys are taken before dialog navigation sees them. IsDialogMessageW handles Tab,
    // Enter and Esc, and the messages it handles are not dispatched a second time.
    if (!TakeHiddenKey(message) && !(open_ && IsDialogMessageW(handle(), &message))) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // An exception stored inside the window procedure surfaces here, after the message that raised
    // it.
    kvx::win32::RethrowPendingWindowException();
  }
  // Checked once more after the loop, for an exception stored while GetMessageW delivered a sent
  // message just before the loop ended.
  kvx::win32::RethrowPendingWindowException();
}

// The window previews Alt+F11 and Alt+F12 whichever control has the focus.
bool WizardWindow::TakeHiddenKey(const MSG& message) {
  // A closed window has no handle to check keys against, so nothing counts as a hidden key.
  const int key = open_ ? HiddenFunctionKey(handle(), message) : 0;
  if (key == 0) return false;
  Notify([key](WizardEvents& events) { events.OnHiddenKey(key); });
  return true;
}

LRESULT WizardWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // An lparam of 0 marks a menu, accelerator or dialog-manager command such as IDOK or
      // IDCANCEL. From controls, only button clicks are acted on.
      if (lparam == 0 || HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
      return 0;
    case WM_DRAWITEM:
      // An item this window does not draw falls through to DefWindowProcW.
      if (OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnPanelColour(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(handle(), &paint);
      Paint(dc);
      EndPaint(handle(), &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // Lets the client area be painted into a device context supplied by the caller.
      Paint(reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wparam))) return TRUE;
      break;
    case DM_GETDEFID:
      // Tells IsDialogMessageW which button Enter presses; DC_HASDEFID in the high word marks the
      // ID as valid.
      return MAKELRESULT(static_cast<int>(DefaultButton()), DC_HASDEFID);
    case WM_TIMER:
      if (wparam == kAnimationTimer && animating_) {
        // Calling SetTimer again with the same ID replaces the timer, so each frame stays up for
        // its own delay.
        SetTimer(handle(), kAnimationTimer, static_cast<UINT>(animation_.Advance()), nullptr);
        InvalidateRect(Control(C::aniPicture), nullptr, FALSE);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command, so they are masked before comparing.
      if ((wparam & 0xFFF0) == kAboutCommand) {
        Notify([](WizardEvents& events) { events.OnAbout(); });
        return 0;
      }
      break;
    case WM_CLOSE:
      // The close box and Alt+F4 are reported as cancel. DefWindowProcW is not called, so the
      // window is not destroyed here.
      Notify([](WizardEvents& events) { events.OnCancel(); });
      return 0;
    case WM_DPICHANGED:
      // The high word carries the new vertical DPI, and lparam points to the suggested window
      // rectangle.
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle(), message, wparam, lparam);
}

void WizardWindow::OnCommand(int id) {
  const auto control = static_cast<C>(id);
  switch (id) {
    // Enter becomes a click on the current default button, which then goes through that button's
    // own visibility and enabled checks.
    case IDOK:  // Enter without a default button
      OnCommand(static_cast<int>(DefaultButton()));
      return;
    case IDCANCEL:  // Esc
      // Esc follows the same rule as the cancel buttons: the button must be both visible and
      // enabled.
      if (page_.cancel_visible && page_.cancel_enabled) {
        Notify([](WizardEvents& events) { events.OnCancel(); });
      }
      return;
    default:
      break;
  }
  // Each action has a picture-button ID and a standard-button ID (the "2" names), and both are
  // handled alike.
  switch (control) {
    case C::cmdGoNext:
    case C::cmdGoNext2:
      if (page_.next_visible && page_.next_enabled) Notify([](WizardEvents& e) { e.OnNext(); });
      return;
    case C::cmdGoBack:
    case C::cmdGoBack2:
      // Back needs only to be visible; its enabled flag is not checked here, and the same holds
      // for Finish.
      if (page_.back_visible) Notify([](WizardEvents& e) { e.OnBack(); });
      return;
    case C::cmdGoEnd:
    case C::cmdGoEnd2:
      if (page_.cancel_visible && page_.cancel_enabled) {
        Notify([](WizardEvents& e) { e.OnCancel(); });
      }
      return;
    case C::cmdFinish:
    case C::cmdFinish2:
      if (page_.finish_visible) Notify([](WizardEvents& e) { e.OnFinish(); });
      return;
    case C::cmdAbout:
      Notify([](WizardEvents& e) { e.OnAbout(); });
      return;
    case C::lblChangeSelFolder:
      Notify([](WizardEvents& e) { e.OnChangeFolder(); });
      return;
    case C::InfoAgree:
    case C::InfoDisagree: {
      const bool agreed = control == C::InfoAgree;
      // The page copy is updated first, so the window keeps the choice when it is drawn or laid
      // out again.
      page_.agreed = agreed;
      Notify([agreed](WizardEvents& e) { e.OnAgree(agreed); });
      return;
    }
    default:
      // Any other ID is treated as a possible check box.
      OnCheckBox(control);
      return;
  }
}

void WizardWindow::OnCheckBox(WizardControl id) {
  // IDs outside the range from lblMainTitle to cmdGoEnd2 are ignored.
  if (id < C::lblMainTitle || id > C::cmdGoEnd2) return;
  const bool checked = Checked(Control(id));
  // For an association box, the page copy is updated only when the index is inside the page's
  // list, but the event is always sent.
  if (const int association = AssociationIndex(id); association >= 0) {
    const auto index = static_cast<size_t>(association);
    if (index < page_.associations.size()) page_.associations[index].checked = checked;
    Notify([index, checked](WizardEvents& e) { e.OnAssociationCheck(index, checked); });
    return;
  }
  // Other boxes are found through the control table's pointer to a WizardPage member; a null entry
  // means the control is not bound to the page.
  WizardCheckBox WizardPage::*box = WizardControlTable()[IndexOf(id)].box;
  if (!box) return;
  (page_.*box).checked = checked;
  Notify([box, checked](WizardEvents& e) { e.OnCheck(box, checked); });
}

bool WizardWindow::OnDrawItem(const DRAWITEMSTRUCT& item) {
  const auto id = static_cast<C>(item.CtlID);
  // 6 px at 96 DPI, so 9 px at 144 DPI.
  const int padding = MulDiv(6, dpi_, 96);
  switch (id) {
    case C::lblInstallPath:
      DrawFolderLabel(item, fonts_.label.get(), padding);
      return true;
    case C::lblChangeSelFolder:
      DrawLinkButton(item, fonts_.link.get());
      return true;
    case C::picProgress:
      // Blocks are 8 px wide at 96 DPI, so 10 px at 120 DPI.
      DrawClassicProgress(item, classic_percent_, MulDiv(8, dpi_, 96));
      return true;
    case C::aniPicture:
      // The panel colour is painted first, so any part of the item the frame does not cover
      // matches the panel.
      FillRect(item.hDC, &item.rcItem, panel_brush_);
      if (animation_.loaded()) DrawPicture(item.hDC, animation_.frame(), item.rcItem);
      return true;
    default:
      break;
  }
  // Picture buttons are drawn by their glyph. Returning false hands every other item to default
  // handling.
  if (const auto glyph = PictureButtonGlyph(id)) {
    DrawPictureButton(item, {*glyph, look_.flat_disabled_buttons});
    return true;
  }
  return false;
}

// Everything on the panel sits on white; the progress label too.
LRESULT WizardWindow::OnPanelColour(HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  // Controls whose ID is at or above cmdAbout keep the default button colouring.
  if (id >= static_cast<int>(C::cmdAbout)) {
    return DefWindowProcW(handle(), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  }
  SetBkColor(dc, kPanelColour);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // The brush belongs to the window and is deleted in Close, so it outlives every control that
  // paints with it.
  return reinterpret_cast<LRESULT>(panel_brush_);
}

bool WizardWindow::OnSetCursor(HWND under) {
  // While the page is busy, the wait cursor takes precedence over the link's hand cursor.
  if (page_.busy) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
  }
  if (under == Control(C::lblChangeSelFolder)) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
  }
  // Returning false lets DefWindowProcW choose the cursor.
  return false;
}

void WizardWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  // A zero DPI keeps the previous value.
  dpi_ = dpi > 0 ? dpi : dpi_;
  // Only the suggested position is used; Layout sets the size from the measured content through
  // ResizeClient.
  SetWindowPos(handle(), nullptr, suggested.left, suggested.top, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  ApplyFonts();
  Layout();  // also decodes the pictures again at their new size
  // Redraws the whole window, erasing the background, since every part has moved or been rescaled.
  InvalidateRect(handle(), nullptr, TRUE);
}

void WizardWindow::AddAboutMenu() {
  HMENU menu = GetSystemMenu(handle(), FALSE);
  // Without a system menu, no about entry is added.
  if (!menu) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kAboutCommand, WideArg(look_.about_menu_text));
}

// Tooltips name the picture buttons, which show no text of their own.
void WizardWindow::CreateTooltips() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tooltip_) return;
  for (C id : {C::cmdAbout, C::cmdGoBack, C::cmdGoNext, C::cmdFinish, C::cmdGoEnd}) {
    const text::Text name = PictureButtonName(look_, id);
    WideArg wide(name);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // With TTF_IDISHWND, uId is the control's handle. TTF_SUBCLASS lets the tooltip watch the
    // control's mouse messages itself, so none need to be relayed.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Control(id));
    tool.lpszText = wide.Mutable();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

}  // namespace kvx::ui::win32
