#include "platform/win32/win32_shell.h"

namespace kvx::win32 {

platform::WinError Win32Shell::CreateShellLink(text::TextView, const platform::ShellLinkData&) { return 1; }
platform::WinError Win32Shell::ReadShellLink(text::TextView, platform::ShellLinkData&) { return 2; }

}  // namespace kvx::win32
