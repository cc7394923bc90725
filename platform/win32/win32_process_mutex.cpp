// Named mutexes: CreateMutexW, CloseHandle and OpenMutexW.
#include "platform/win32/windows_api.h"

#include "platform/win32/wide.h"
#include "platform/win32/win32_processes.h"

namespace kvx::win32 {

platform::WinError Win32Processes::CreateNamedMutex(text::TextView name, uintptr_t& handle) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, WideArg(name));
  handle = reinterpret_cast<uintptr_t>(mutex);
  return mutex ? 0 : GetLastError();
}

void Win32Processes::CloseNamedMutex(uintptr_t handle) {
  if (handle) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

bool Win32Processes::NamedMutexExists(text::TextView name) {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, WideArg(name));
  if (!mutex) return false;
  CloseHandle(mutex);
  return true;
}

}  // namespace kvx::win32
