// Stands in for an old version's uninstaller that goes wrong, removing
// nothing. With KVX_FAKE_UNINSTALL_EXIT set it ends at once with that exit
// code. Otherwise it behaves as if it had crashed while holding its named
// mutex: it starts a copy of itself that takes "KVXUNINSTALL" and keeps it for
// a long time, then ends with exit code 0; the engine that started it must
// give up waiting for the mutex.
#include <windows.h>

#include <string>

namespace {

constexpr wchar_t kHoldSwitch[] = L"/HOLDMUTEX";
constexpr DWORD kHoldMilliseconds = 240 * 1000;

int HoldMutex() {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, L"KVXUNINSTALL");
  if (!mutex) return 1;
  Sleep(kHoldMilliseconds);
  CloseHandle(mutex);
  return 0;
}

// Returns once the copy holds the mutex, so the engine's first check sees it.
int StartHolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(path) + L"\" " + kHoldSwitch;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                      nullptr, nullptr, &startup, &process)) {
    return 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int tries = 0; tries < 100; ++tries) {
    HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, L"KVXUNINSTALL");
    if (held) {
      CloseHandle(held);
      return 0;
    }
    Sleep(50);
  }
  return 1;
}

}  // namespace

int wmain(int, wchar_t**) {
  wchar_t exit_code[16];
  if (GetEnvironmentVariableW(L"KVX_FAKE_UNINSTALL_EXIT", exit_code, 16) > 0) {
    return _wtoi(exit_code);
  }
  const std::wstring command = GetCommandLineW();
  return command.find(kHoldSwitch) != std::wstring::npos ? HoldMutex() : StartHolder();
}
