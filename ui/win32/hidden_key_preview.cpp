#include "ui/win32/hidden_key_preview.h"

namespace kvx::ui::win32 {

int HiddenFunctionKey(HWND window, const MSG& message) {
  if (message.message != WM_SYSKEYDOWN || (message.wParam != VK_F11 && message.wParam != VK_F12))
    return 0;
  if (!window || (message.hwnd != window && !IsChild(window, message.hwnd))) return 0;
  if ((message.lParam & (1 << 29)) == 0) return 0;  // Alt not held
  return message.wParam == VK_F11 ? 11 : 12;
}

}  // namespace kvx::ui::win32
