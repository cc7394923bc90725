// Named mutexes: CreateMutexW, CloseHandle, OpenMutexW and WaitForSingleObject.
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

platform::WinError Win32Processes::TryOwnNamedMutex(text::TextView name, uintptr_t& handle) {
  handle = 0;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, WideArg(name));
  if (!mutex) return GetLastError();
  switch (WaitForSingleObject(mutex, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its owner ended without releasing it: now ours
      handle = reinterpret_cast<uintptr_t>(mutex);
      return 0;
    case WAIT_TIMEOUT:
      CloseHandle(mutex);
      return WAIT_TIMEOUT;
    default: {
      const platform::WinError error = GetLastError();
      CloseHandle(mutex);
      return error ? error : platform::win_error::kInvalidHandle;
    }
  }
}

}  // namespace kvx::win32
