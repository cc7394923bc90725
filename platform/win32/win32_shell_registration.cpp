// Self-registration of DLLs in this process, and the system font table.
#include "platform/win32/windows_api.h"

#include "platform/win32/com_owner.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_shell.h"

namespace kvx::win32 {
namespace {

using platform::RegistrationCall;
using RegistrationEntry = HRESULT(STDAPICALLTYPE*)();

// Registration code may create COM objects, so its thread has an apartment
// of its own, as regsvr32 gives it. The entry point's HRESULT is the thread's
// exit code.
DWORD WINAPI RunRegistrationEntry(LPVOID parameter) {
  const ComScope com;
  return static_cast<DWORD>(reinterpret_cast<RegistrationEntry>(parameter)());
}

RegistrationCall EntryResult(HANDLE thread) {
  DWORD result = 0;
  if (!GetExitCodeThread(thread, &result)) return RegistrationCall::kFailed;
  return FAILED(static_cast<HRESULT>(result)) ? RegistrationCall::kFailed : RegistrationCall::kDone;
}

bool IsFullPath(text::TextView path) {
  return path.find(u'\\') != text::npos || path.find(u':') != text::npos;
}

// GetFontResourceInfoW is exported by gdi32 but not declared by every SDK.
using FontResourceInfoCall = BOOL(WINAPI*)(LPCWSTR, LPDWORD, LPVOID, DWORD);
constexpr DWORD kQueryDescription = 1;  // QFR_DESCRIPTION
constexpr size_t kDescriptionChars = 255;

}  // namespace

RegistrationCall Win32Shell::CallRegistrationEntry(text::TextView dll_path, bool unregister,
                                                   uint32_t timeout_ms) {
  // With a full path the DLL's own dependencies are found beside it.
  const DWORD flags = IsFullPath(dll_path) ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
  const HMODULE library = LoadLibraryExW(WideArg(dll_path), nullptr, flags);
  if (library == nullptr) return RegistrationCall::kLoadFailed;
  const FARPROC entry =
      GetProcAddress(library, unregister ? "DllUnregisterServer" : "DllRegisterServer");
  if (entry == nullptr) {
    FreeLibrary(library);
    return RegistrationCall::kEntryMissing;
  }
  HANDLE thread = CreateThread(nullptr, 0, RunRegistrationEntry,
                               reinterpret_cast<LPVOID>(entry), 0, nullptr);
  if (thread == nullptr) {
    FreeLibrary(library);
    return RegistrationCall::kLoadFailed;
  }
  if (WaitForSingleObject(thread, timeout_ms) == WAIT_OBJECT_0) {
    const RegistrationCall result = EntryResult(thread);
    CloseHandle(thread);
    FreeLibrary(library);
    return result;
  }
  // A registration entry that hangs (waiting for a window nobody sees, a
  // deadlock in its own code) must not hang the installer. Windows offers no
  // cooperative way to stop foreign code, so the thread is ended. The library
  // stays loaded: the ended thread may have left it mid-call, and unloading
  // would run its detach code on that state.
  TerminateThread(thread, 1);
  CloseHandle(thread);
  return RegistrationCall::kTimedOut;
}

bool Win32Shell::FontResourceDescription(text::TextView font_path, text::Text& description) {
  static const auto query = SystemProc<FontResourceInfoCall>(L"gdi32.dll", "GetFontResourceInfoW");
  if (query == nullptr) return false;
  wchar_t buffer[kDescriptionChars + 1] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (!query(WideArg(font_path), &size, buffer, kQueryDescription)) return false;
  description = FromWide(buffer);
  return true;
}

int Win32Shell::AddFontResource(text::TextView font_path) {
  return AddFontResourceW(WideArg(font_path));
}

}  // namespace kvx::win32
