// Self-registration of DLLs through regsvr32, and the system font table.
#include "platform/win32/windows_api.h"

#include <string>

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_shell.h"

namespace kvx::win32 {
namespace {

using platform::RegistrationCall;

// regsvr32's exit codes for a library it could not load, one without the
// entry point, and an entry point that failed.
constexpr DWORD kRegsvrLoadFailed = 3, kRegsvrEntryMissing = 4;

// The 32-bit system folder: SysWOW64 on 64-bit Windows, whatever this
// thread's redirection is.
std::wstring ThirtyTwoBitSystemFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  UINT length = GetSystemWow64DirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) length = GetSystemDirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  return std::wstring(folder, length);
}

RegistrationCall ResultOfExitCode(DWORD code) {
  if (code == 0) return RegistrationCall::kDone;
  if (code == kRegsvrLoadFailed) return RegistrationCall::kLoadFailed;
  if (code == kRegsvrEntryMissing) return RegistrationCall::kEntryMissing;
  return RegistrationCall::kFailed;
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
  // Out of process: registration code that hangs can then be ended without
  // leaving this process's loader lock held. With the system folder as the
  // current folder, a DLL planted beside the setup is not found for the
  // library being registered.
  const std::wstring folder = ThirtyTwoBitSystemFolder();
  if (folder.empty() || !IsFullPath(dll_path)) return RegistrationCall::kLoadFailed;
  const std::wstring program = folder + L"\\regsvr32.exe";
  std::wstring command = L"\"" + program + L"\" /s " + (unregister ? L"/u " : L"") + L"\"" +
                         std::wstring(static_cast<const wchar_t*>(WideArg(dll_path))) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, folder.c_str(), &startup, &process)) {
    return RegistrationCall::kLoadFailed;
  }
  CloseHandle(process.hThread);
  RegistrationCall result = RegistrationCall::kTimedOut;
  if (WaitForSingleObject(process.hProcess, timeout_ms) == WAIT_OBJECT_0) {
    DWORD code = 1;
    result = GetExitCodeProcess(process.hProcess, &code) ? ResultOfExitCode(code)
                                                         : RegistrationCall::kFailed;
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  return result;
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
