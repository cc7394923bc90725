// Entry point of the uninstaller program.
#include "platform/win32/windows_api.h"

#include <string>

#include "platform/win32/system_library.h"
#include "platform/win32/win32_platform.h"
#include "uninstaller/uninstall_run.h"
#include "uninstaller/win32/progress_window.h"

namespace {

// text::SetUpperCaser takes plain functions; they reach the run's system service here.
kvx::win32::Win32System* case_mapper = nullptr;

kvx::text::Text UpperCase(kvx::text::TextView text) { return case_mapper->UpperCase(text); }
kvx::text::Text LowerCase(kvx::text::TextView text) { return case_mapper->LowerCase(text); }

// A refusal goes to the error output that a script or an installer
// starting this program may have given it (a GUI program has none otherwise).
void WriteErrorOutput(const kvx::text::Text& line) {
  HANDLE output = GetStdHandle(STD_ERROR_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  const std::string bytes = kvx::text::ToUtf8(line) + "\r\n";
  DWORD written = 0;
  WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

UINT RunProgram() {
  kvx::win32::Win32Windows windows;
  case_mapper = &windows.system();
  kvx::text::SetUpperCaser(UpperCase, LowerCase);
  kvx::uninstaller::win32::ProgressWindow progress(windows.platform().ui);
  kvx::text::Text refusal;
  const auto exit = kvx::uninstaller::RunUninstaller(
      windows.platform(), windows.system().GetCommandLine(), &progress, &refusal);
  if (!refusal.empty()) WriteErrorOutput(refusal);
  return static_cast<UINT>(exit);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything can load a DLL: never from the program's folder or the
  // current directory.
  kvx::win32::RestrictDllSearchToSystem();
  UINT code = static_cast<UINT>(kvx::uninstaller::UninstallExit::kFailed);
  try {
    code = RunProgram();
  } catch (...) {
  }
  ExitProcess(code);
}
