#include "platform/win32/message_pump.h"

namespace kvx::win32 {

bool PumpPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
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
