// Regional facts of the Win32 system service.
#include "platform/win32/win32_system.h"

#include "platform/win32/windows_api.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {

Text Win32System::GetDecimalSeparator() {
  wchar_t buffer[8] = {};  // LOCALE_SDECIMAL holds at most four characters
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) <= 1) return u".";
  return FromWide(buffer);
}

}  // namespace kvx::win32
