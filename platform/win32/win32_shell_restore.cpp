#include "platform/win32/win32_shell.h"

namespace kvx::win32 {

void Win32Shell::NotifyAssociationsChanged() {}
bool Win32Shell::SetRestorePoint(uint32_t, uint32_t, text::TextView, int64_t&) { return false; }

}  // namespace kvx::win32
