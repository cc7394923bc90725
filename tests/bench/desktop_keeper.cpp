// desktop_keeper: keeps Wine's desktop process running while ./run bench times
// other programs. On Windows the desktop always runs; under Wine the first
// user32 call of a process starts it when none runs, which would add its
// start-up to whichever timed program came first. Runs until it is ended.
// With "/once" it ends at once instead: then it is the smallest program that
// uses user32, whose time beyond the copy loop's is the floor of any GUI
// program's fixed cost on this machine.
#include <windows.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  GetDesktopWindow();
  if (std::wcsstr(arguments, L"/once") != nullptr) return 0;
  Sleep(INFINITE);
  return 0;
}
