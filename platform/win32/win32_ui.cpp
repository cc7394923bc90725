#include "platform/win32/win32_ui.h"

#include "platform/win32/windows_api.h"


#include "platform/win32/message_pump.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {

int Win32Ui::MessageBox(text::TextView message, text::TextView caption, uint32_t flags) {
  return MessageBoxW(GetActiveWindow(), WideArg(message), WideArg(caption), flags);
}

int Win32Ui::MessageBoxIndirect(text::TextView message, text::TextView caption, uint32_t flags) {
  WideArg text(message), title(caption);
  MSGBOXPARAMSW params{};
  params.cbSize = sizeof params;
  params.hwndOwner = GetActiveWindow();
  params.hInstance = GetModuleHandleW(nullptr);
  params.lpszText = text;
  params.lpszCaption = title;
  params.dwStyle = flags | (params.hwndOwner ? 0 : MB_TASKMODAL);
  return MessageBoxIndirectW(&params);
}

// comctl32.dll is not a KnownDLL; the manifest's dependency still selects
// version 6 when it is loaded by name.
void Win32Ui::InitCommonControls() {
  using InitCall = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  auto init = SystemProc<InitCall>(L"comctl32.dll", "InitCommonControlsEx");
  if (!init) return;
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS;
  init(&classes);
}

void Win32Ui::PumpMessages() { PumpPendingMessages(); }

// Looked up by name: Windows 2000 has no such function, and the engine must
// load there to tell the user it cannot run.
void Win32Ui::DisableWindowGhosting() {
  using DisableGhostingCall = void(WINAPI*)();
  auto disable =
      SystemProc<DisableGhostingCall>(L"user32.dll", "DisableProcessWindowsGhosting");
  if (disable) disable();
}

}  // namespace kvx::win32
