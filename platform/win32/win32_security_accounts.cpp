// Account names and the console user: the token, the session API and netapi32.
#include "platform/win32/win32_security.h"

#include "platform/win32/windows_api.h"

#include <lm.h>
#include <wtsapi32.h>

#include <vector>

#include "platform/win32/handle_owner.h"
#include "platform/win32/system_library.h"
#include "platform/win32/token_information.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {

// The account of the thread's token (its impersonation token, else the
// process's) as DOMAIN\name, which is the SAM-compatible form of
// GetUserNameExW. Asked of the token and the account database, because
// secur32 starts every security package when it loads: under Wine that is
// Kerberos and TLS, tens of milliseconds and megabytes for one name.
platform::WinError Win32Security::GetSamCompatibleUserName(text::Text& name) {
  HandleOwner token;
  if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.out())) {
    if (GetLastError() != ERROR_NO_TOKEN) return LastError();
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.out())) return LastError();
  }
  const std::vector<uint8_t> user = TokenInformation(token.get(), TokenUser);
  if (user.empty()) return LastError();
  wchar_t account[512], domain[512];
  DWORD account_size = 512, domain_size = 512;
  SID_NAME_USE use;
  if (!LookupAccountSidW(nullptr, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, account,
                         &account_size, domain, &domain_size, &use)) {
    return LastError();
  }
  name = FromWide(domain) + u"\\" + FromWide(account);
  return platform::win_error::kSuccess;
}

// The user of the session attached to the console, as DOMAIN\name; empty
// when nobody is logged on there. The session API gives what WMI's
// Win32_ComputerSystem.UserName gives, at a fraction of the cost: WMI starts
// its service on a cold Windows, and under Wine its provider loads Direct3D,
// the printing stack and TLS, some 30 ms and 8 MB of a one-file install.
bool Win32Security::QueryConsoleUserName(text::Text& name) {
  using QueryCall = BOOL(WINAPI*)(HANDLE, DWORD, WTS_INFO_CLASS, LPWSTR*, DWORD*);
  using FreeCall = void(WINAPI*)(PVOID);
  auto query = SystemProc<QueryCall>(L"wtsapi32.dll", "WTSQuerySessionInformationW");
  auto free_memory = SystemProc<FreeCall>(L"wtsapi32.dll", "WTSFreeMemory");
  if (query == nullptr || free_memory == nullptr) return false;
  name.clear();
  const DWORD session = WTSGetActiveConsoleSessionId();
  if (session == 0xFFFFFFFF) return true;  // no session attached to the console just now
  const auto read = [&](WTS_INFO_CLASS what, text::Text& value) {
    LPWSTR buffer = nullptr;
    DWORD size = 0;
    if (!query(WTS_CURRENT_SERVER_HANDLE, session, what, &buffer, &size)) return false;
    if (buffer != nullptr) value = FromWide(buffer);
    free_memory(buffer);
    return true;
  };
  text::Text user, domain;
  if (!read(WTSUserName, user) || !read(WTSDomainName, domain)) return false;
  if (!user.empty()) name = domain.empty() ? user : domain + u"\\" + user;
  return true;
}

uint32_t Win32Security::GetUserPrivilege(text::TextView server, text::TextView user,
                                         uint32_t& privilege) {
  using NetUserGetInfoFn = DWORD(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, LPBYTE*);
  using NetApiBufferFreeFn = DWORD(WINAPI*)(LPVOID);
  // Asked once per run: netapi32 and the network DLLs it brings (about a
  // megabyte) are let go again instead of staying for the whole install.
  const SystemLibrary netapi(L"netapi32.dll");
  auto get_info = netapi.Proc<NetUserGetInfoFn>("NetUserGetInfo");
  auto free_buffer = netapi.Proc<NetApiBufferFreeFn>("NetApiBufferFree");
  if (get_info == nullptr || free_buffer == nullptr) return ERROR_PROC_NOT_FOUND;
  LPBYTE buffer = nullptr;
  const DWORD status = get_info(server.empty() ? nullptr : static_cast<LPCWSTR>(WideArg(server)),
                                WideArg(user), 2, &buffer);
  if (status == NERR_Success && buffer != nullptr) {
    privilege = reinterpret_cast<const USER_INFO_2*>(buffer)->usri2_priv;
  }
  if (buffer != nullptr) free_buffer(buffer);
  return status;
}

}  // namespace kvx::win32
