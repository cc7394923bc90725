#include "platform/win32/message_pump.h"

namespace kvx::win32 {
namespace {

std::exception_ptr pending_window_exception;

}  // namespace

void StorePendingWindowException(std::exception_ptr exception) {
  if (!pending_window_exception) pending_window_exception = std::move(exception);
  PostQuitMessage(0);
}

void RethrowPendingWindowException() {
  if (!pending_window_exception) return;
  std::exception_ptr exception = std::move(pending_window_exception);
  pending_window_exception = nullptr;
  // The quit that stopped the loop has done its work; left in the queue it
  // would close the next message box at once.
  MSG quit;
  PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  std::rethrow_exception(exception);
}

bool PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    RethrowPendingWindowException();
  }
  return true;
}

void WaitPumpingMessages(HANDLE object) {
  for (;;) {
    DWORD woken = MsgWaitForMultipleObjects(1, &object, FALSE, INFINITE, QS_ALLINPUT);
    if (woken != WAIT_OBJECT_0 + 1) return;  // signalled, or the wait failed
    if (!PumpPendingMessages()) {
      // A quit is pending; pumping again would only see it again.
      WaitForSingleObject(object, INFINITE);
      return;
    }
  }
}

}  // namespace kvx::win32
