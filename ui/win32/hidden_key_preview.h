// Alt+F11 and Alt+F12 reach a window whichever of its controls has the focus:
// its message loop looks at each key message before dispatching it.
#pragma once

#include "platform/win32/windows_api.h"

namespace kvx::ui::win32 {

// 11 or 12 when the message is Alt+F11 or Alt+F12 for the window or one of
// its controls; 0 otherwise.
int HiddenFunctionKey(HWND window, const MSG& message);

}  // namespace kvx::ui::win32
