/*
 * Opens the process token, looks up the privilege's LUID and enables it, closing the token on
 * every path once it has been opened.
 */
#include "platform/win32/privilege.h"

namespace kvx::win32 {

bool EnablePrivilege(const wchar_t* name) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
    return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // AdjustTokenPrivileges succeeds even when the token lacks the privilege; only
  // ERROR_NOT_ALL_ASSIGNED from GetLastError right after the call tells, so this check must come
  // last.
  bool ok = LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid) &&
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
            GetLastError() != ERROR_NOT_ALL_ASSIGNED;
  CloseHandle(token);
  return ok;
}

}  // namespace kvx::win32
