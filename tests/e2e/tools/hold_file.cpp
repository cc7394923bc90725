// Stands in for a user's program that is running while an installer updates
// it. It runs until it is ended (or for the given number of seconds) and,
// with "/LOCK <file>", keeps that file open without sharing it, as a program
// holding its document or data file does. Started from an installation
// folder, its own image is a file in use as well. "/READY <file>" names a
// file it creates once the lock is held, so a test knows when to go on.
// "/LOCKREAD <file>" keeps an existing file open for reading and shares only
// reading: others may read and copy it but neither change nor delete it, as
// whoever planted a file and wants it used keeps it in place.
// "/LOAD <dll>" keeps a library loaded, as a program using a shared DLL does:
// its file is then an image in use.
//   hold_file.exe [/LOCK <file>] [/LOCKREAD <file>] [/LOAD <dll>] [/READY <file>]
//                 [/SECONDS <n>]
#include <windows.h>

#include <cwchar>
#include <cstdlib>

int wmain(int argc, wchar_t** argv) {
  const wchar_t* lock = nullptr;
  const wchar_t* lock_read = nullptr;
  const wchar_t* ready = nullptr;
  const wchar_t* library = nullptr;
  DWORD seconds = 600;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (_wcsicmp(argv[i], L"/LOCK") == 0) lock = argv[i + 1];
    else if (_wcsicmp(argv[i], L"/LOCKREAD") == 0) lock_read = argv[i + 1];
    else if (_wcsicmp(argv[i], L"/READY") == 0) ready = argv[i + 1];
    else if (_wcsicmp(argv[i], L"/LOAD") == 0) library = argv[i + 1];
    else if (_wcsicmp(argv[i], L"/SECONDS") == 0) seconds = wcstoul(argv[i + 1], nullptr, 10);
  }
  HANDLE held = INVALID_HANDLE_VALUE;
  if (lock) {
    held = CreateFileW(lock, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 2;
  }
  if (lock_read) {
    held = CreateFileW(lock_read, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 2;
  }
  if (library && LoadLibraryW(library) == nullptr) return 4;
  if (ready) {
    HANDLE mark = CreateFileW(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark == INVALID_HANDLE_VALUE) return 3;
    CloseHandle(mark);
  }
  Sleep(seconds * 1000);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  return 0;
}
