#include "platform/win32/win32_shell.h"

namespace kvx::win32 {

platform::RegistrationCall Win32Shell::CallRegistrationEntry(text::TextView, bool, uint32_t) {
  return platform::RegistrationCall::kLoadFailed;
}
bool Win32Shell::FontResourceDescription(text::TextView, text::Text&) { return false; }
int Win32Shell::AddFontResource(text::TextView) { return 0; }

}  // namespace kvx::win32
