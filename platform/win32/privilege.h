// Enabling one privilege of the process token by name.
#pragma once

#include "platform/win32/windows_api.h"

namespace kvx::win32 {

// True when the privilege was enabled (the token holds it and it is now on).
bool EnablePrivilege(const wchar_t* name);

}  // namespace kvx::win32
