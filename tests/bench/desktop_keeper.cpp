// desktop_keeper: keeps Wine's desktop process running while ./run bench times
// other programs. On Windows the desktop always runs; under Wine the first
// user32 call of a process starts it when none runs, which would add its
// start-up to whichever timed program came first. Runs until it is ended.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  GetDesktopWindow();
  Sleep(INFINITE);
  return 0;
}
