// System DLLs outside the KnownDLLs list are loaded only from the system
// folder, never from the program's folder or the current directory, so that a
// planted DLL beside Setup.exe is never run.
#pragma once

#include "platform/win32/windows_api.h"

namespace kvx::win32 {

// First call of the process: restricts the default DLL search to the system
// folder (SetDefaultDllDirectories), or at least removes the current directory
// from it where that function is missing. The outcome is kept for the install
// log, which does not exist yet (Win32System::GetDllSearch).
void RestrictDllSearchToSystem();

// Loads a system DLL by name from the system folder; nullptr when missing.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The address of `proc` in the system DLL `dll` (already mapped or loaded
// from the system folder); nullptr when the DLL or the function is missing.
FARPROC FindSystemProc(const wchar_t* dll, const char* proc);

template <typename Function>
Function SystemProc(const wchar_t* dll, const char* proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(FindSystemProc(dll, proc)));
}

// A system DLL loaded for one piece of work and released when it is done.
class SystemLibrary {
 public:
  explicit SystemLibrary(const wchar_t* name) : module_(LoadSystemLibrary(name)) {}
  ~SystemLibrary() {
    if (module_) FreeLibrary(module_);
  }
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  template <typename Function>
  Function Proc(const char* proc) const {
    if (!module_) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, proc)));
  }

 private:
  HMODULE module_;
};

}  // namespace kvx::win32
