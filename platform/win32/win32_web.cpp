/*
 * Reads network connectivity and file associations through Windows functions. The network
 * functions are looked up by name, and when a lookup gives null the call reports false.
 */
#include "platform/win32/windows_api.h"

#include <shellapi.h>

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_web.h"

namespace kvx::win32 {

bool Win32Web::GetConnectedState(uint32_t& flags) {
  using Connected = BOOL(WINAPI*)(LPDWORD, DWORD);
  // Looked up once per process; flags is zeroed before the check, so a missing function reports
  // false with 0.
  static const auto connected = SystemProc<Connected>(L"wininet.dll", "InternetGetConnectedState");
  flags = 0;
  if (!connected) return false;
  DWORD value = 0;
  const bool result = connected(&value, 0) != FALSE;
  flags = value;
  return result;
}

bool Win32Web::IsNetworkAlive(uint32_t& flags) {
  using Alive = BOOL(WINAPI*)(LPDWORD);
  static const auto alive = SystemProc<Alive>(L"sensapi.dll", "IsNetworkAlive");
  flags = 0;
  if (!alive) return false;
  DWORD value = 0;
  // Success also requires GetLastError to be ERROR_SUCCESS after the call.
  const bool result = alive(&value) != FALSE && GetLastError() == ERROR_SUCCESS;
  flags = value;
  return result;
}

intptr_t Win32Web::FindExecutable(text::TextView file, text::Text& program) {
  wchar_t buffer[MAX_PATH] = {};
  const auto result = reinterpret_cast<intptr_t>(::FindExecutableW(WideArg(file), nullptr, buffer));
  // Results above 32 mean success; otherwise program is cleared and the code is still returned.
  program = result > 32 ? FromWide(buffer) : text::Text();
  return result;
}

}  // namespace kvx::win32
