// The smallest GUI program: one system message box. The start-up time of the
// engine's wizard is compared with the time this takes to show its box.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  MessageBoxW(nullptr, L"Ready", L"Message Box Only", MB_OK);
  return 0;
}
