#include "platform/win32/win32_processes.h"

#include "platform/win32/windows_api.h"


#include "platform/win32/message_pump.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

using platform::ProcessResult;
using platform::WinError;
using platform::win_error::kSuccess;

// Waits when asked, reads the exit code then, and closes the handle.
void FinishProcess(HANDLE process, bool wait, ProcessResult& result) {
  result.started = true;
  if (!process) return;
  if (wait) {
    WaitPumpingMessages(process);
    DWORD code = 0;
    if (GetExitCodeProcess(process, &code)) result.exit_code = code;
  }
  CloseHandle(process);
}

const wchar_t* NullWhenEmpty(const WideArg& arg, text::TextView text) {
  return text.empty() ? nullptr : static_cast<const wchar_t*>(arg);
}

}  // namespace

WinError Win32Processes::ShellExecute(const platform::ProcessStart& start,
                                      ProcessResult& result) {
  result = {};
  WideArg file(start.file), arguments(start.arguments), folder(start.folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // The engine reports a start that fails; the shell's own error box would
  // wait for a click that an unattended run never gives.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = GetActiveWindow();
  info.lpVerb = start.elevate ? L"runas" : L"open";
  info.lpFile = file;
  info.lpParameters = NullWhenEmpty(arguments, start.arguments);
  info.lpDirectory = NullWhenEmpty(folder, start.folder);
  info.nShow = start.show;
  if (!ShellExecuteExW(&info)) return LastError();
  FinishProcess(info.hProcess, start.wait, result);
  return kSuccess;
}

WinError Win32Processes::CreateProcess(text::TextView command_line, text::TextView folder,
                                       int show, bool wait, ProcessResult& result) {
  result = {};
  WideArg line(command_line), working(folder);  // CreateProcessW may write into the line
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.Mutable(), nullptr, nullptr, FALSE, 0, nullptr,
                      NullWhenEmpty(working, folder), &startup, &process))
    return LastError();
  CloseHandle(process.hThread);
  FinishProcess(process.hProcess, wait, result);
  return kSuccess;
}

}  // namespace kvx::win32
