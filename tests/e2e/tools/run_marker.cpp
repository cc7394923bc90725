// A program that only leaves a trace of having run: "<its own path>.ran",
// holding its command line. A test installs it where a program must start
// and plants a copy where one must never start, then looks for the traces.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH + 8];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  lstrcatW(path, L".ran");
  const HANDLE mark = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark == INVALID_HANDLE_VALUE) return 1;
  const wchar_t* line = GetCommandLineW();
  DWORD written = 0;
  const BOOL ok = WriteFile(mark, line, static_cast<DWORD>(lstrlenW(line) * sizeof(wchar_t)),
                            &written, nullptr);
  CloseHandle(mark);
  return ok ? 0 : 1;
}
