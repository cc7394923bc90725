/*
 * Restricts where the process looks for DLLs and loads named system DLLs from the system folder.
 * It uses the LOAD_LIBRARY_SEARCH_SYSTEM32 flag where Windows accepts it, and an explicit
 * system-folder path where it does not. The strength of the restriction actually reached is kept
 * for GetDllSearch.
 */
#include "platform/win32/system_library.h"

#include <string>

#include "platform/win32/win32_system.h"

namespace kvx::win32 {
namespace {

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

// Stays kUnrestricted when neither kernel32 function exists or succeeds.
platform::DllSearch restricted_search = platform::DllSearch::kUnrestricted;

FARPROC Kernel32Proc(const char* name) {
  return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
}

// Before the search flags existed, a full path is the only safe form.
HMODULE LoadByFullPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
  // A result above MAX_PATH is the size the buffer would need, so the folder did not fit.
  if (length == 0 || length > MAX_PATH) return nullptr;
  std::wstring path(folder, length);
  path += L'\\';
  path += name;
  // With a full path, this flag makes the DLL's own dependencies resolve from the system folder as
  // well.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void RestrictDllSearchToSystem() {
  using SetDefaultDirs = BOOL(WINAPI*)(DWORD);
  using SetDllDirectory = BOOL(WINAPI*)(LPCWSTR);
  auto set_default = reinterpret_cast<SetDefaultDirs>(
      reinterpret_cast<void*>(Kernel32Proc("SetDefaultDllDirectories")));
  if (set_default && set_default(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    restricted_search = platform::DllSearch::kSystemFolderOnly;
    return;
  }
  auto set_directory = reinterpret_cast<SetDllDirectory>(
      reinterpret_cast<void*>(Kernel32Proc("SetDllDirectoryW")));
  // An empty string removes the current directory from the search without adding another folder.
  if (set_directory && set_directory(L"")) {
    restricted_search = platform::DllSearch::kCurrentFolderRemoved;
  }
}

platform::DllSearch Win32System::GetDllSearch() { return restricted_search; }

HMODULE LoadSystemLibrary(const wchar_t* name) {
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Systems without the search flags reject them as an invalid parameter.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadByFullPath(name);
  return module;
}

FARPROC FindSystemProc(const wchar_t* dll, const char* proc) {
  HMODULE module = GetModuleHandleW(dll);
  // An already mapped module is used as it is. A module loaded here is never freed, so addresses
  // cached by callers stay valid.
  if (!module) module = LoadSystemLibrary(dll);
  return module ? GetProcAddress(module, proc) : nullptr;
}

}  // namespace kvx::win32
