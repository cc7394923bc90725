/*
 * Drives the patch window: Render stores a PatchPage, opens the window on the first call, then
 * sets the texts and layout. Show centres the window once and focuses a button. Run pumps messages
 * and reports the user's actions to PatchEvents through Notify. events_ is set only while Run is
 * active, so actions outside Run report nothing. An exception thrown by a handler is stored inside
 * the window procedure and rethrown from Run after the dispatch.
 */
#include "ui/win32/patch_window.h"

#include "platform/win32/message_pump.h"
#include "platform/win32/small_window.h"
#include "ui/win32/hidden_key_preview.h"

namespace kvx::ui::win32 {
namespace {

// Clears the slot when the loop ends, however it ends.
struct EventsScope {
  // Holds a reference to events_, so the pointer is cleared even when Run leaves by an exception.
  PatchEvents*& slot;
  ~EventsScope() { slot = nullptr; }
};

}  // namespace

template <class Call>
void PatchWindow::Notify(Call call) {
  if (!events_) return;
  try {
    call(*events_);
  } catch (...) {
    // Exceptions must not cross the window procedure: the loop that
    // dispatched this message rethrows it.
    kvx::win32::StorePendingWindowException(std::current_exception());
  }
}

HWND PatchWindow::Control(PatchControl id) const {
  return GetDlgItem(handle(), static_cast<int>(id));
}

int PatchWindow::Px(int twips) const { return kvx::win32::TwipsToPixels(twips, dpi_); }

void PatchWindow::Render(const PatchPage& page) {
  // The page is stored before Open because CreateFonts reads its fonts.
  page_ = page;
  if (!open_ && !Open()) return;
  ApplyTexts();
  Layout();
  InvalidateRect(handle(), nullptr, TRUE);
  UpdateWindow(handle());
}

void PatchWindow::Show() {
  if (!open_) return;
  // The window is centred only on the first Show, so later calls keep wherever the user moved it.
  if (!centred_) Centre();
  centred_ = true;
  ShowWindow(handle(), SW_SHOWNORMAL);
  SetForegroundWindow(handle());
  // Apply gets the focus when it is shown, otherwise Close. DM_GETDEFID and IDOK use the same
  // choice.
  HWND first = Control(page_.next_visible ? PatchControl::cmdPatchNext : PatchControl::cmdPatchCancel);
  SetFocus(first);
  UpdateWindow(handle());
}

void PatchWindow::Close() {
  if (!open_) return;
  // The fonts are released only after the controls that use them are gone.
  DestroyOwnWindow();
  title_font_.Reset();
  heading_font_.Reset();
  plain_heading_font_.Reset();
  label_font_.Reset();
  button_font_.Reset();
  // Clearing these makes the next Render reopen the window and the next Show centre it again.
  open_ = centred_ = false;
}

void PatchWindow::Run(PatchEvents& events) {
  events_ = &events;
  EventsScope scope{events_};
  MSG message;
  // The loop stops on WM_QUIT (0) or on an error (-1).
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A nonzero key from HiddenFunctionKey is reported and is not passed on for dialog handling.
    if (const int key = open_ ? HiddenFunctionKey(handle(), message) : 0) {
      Notify([key](PatchEvents& e) { e.OnHiddenKey(key); });
    } else if (!(open_ && IsDialogMessageW(handle(), &message))) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Rethrown after each message, so the caller of Run sees the handler's exception.
    kvx::win32::RethrowPendingWindowException();
  }
  kvx::win32::RethrowPendingWindowException();
}

LRESULT PatchWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // A zero lparam means the command came from IsDialogMessage or an accelerator, not from a
      // control. From controls only clicks count.
      if (lparam == 0 || HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) Notify([](PatchEvents& e) { e.OnActivate(); });
      break;
    case WM_SETCURSOR:
      // While busy, returning TRUE keeps the default handling from replacing the wait cursor.
      if (page_.busy) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    // IsDialogMessage asks this to learn which button Enter presses.
    case DM_GETDEFID: {
      const auto id = page_.next_visible ? PatchControl::cmdPatchNext : PatchControl::cmdPatchCancel;
      return MAKELRESULT(static_cast<int>(id), DC_HASDEFID);
    }
    case WM_CLOSE:
      // The window never closes itself: the controller ends the run or not.
      Notify([](PatchEvents& e) { e.OnCloseBox(); });
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle(), message, wparam, lparam);
}

void PatchWindow::OnCommand(int id) {
  switch (id) {
    case IDOK:  // Enter without a default button
      OnCommand(static_cast<int>(page_.next_visible ? PatchControl::cmdPatchNext
                                                    : PatchControl::cmdPatchCancel));
      return;
    case IDCANCEL:  // Esc acts as the Close button
    case static_cast<int>(PatchControl::cmdPatchCancel):
      Notify([](PatchEvents& e) { e.OnCancel(); });
      return;
    case static_cast<int>(PatchControl::cmdPatchNext):
      // A hidden Apply button is ignored, even if its id still arrives.
      if (page_.next_visible) Notify([](PatchEvents& e) { e.OnNext(); });
      return;
    default:
      return;
  }
}

}  // namespace kvx::ui::win32
