// KVXIntermediary.exe: a no-UAC shortcut starts it as the user to run the
// hidden task that the install registered for the shortcut; that task starts
// it again, elevated, to start the shortcut's program, so the program opens
// elevated without a prompt. The command line is read by
// intermediary_arguments (host-tested); this file does the Win32 work.
//
// Exit codes: 0 done, 1 a command line it does not know, 2 the task could
// not be run or the program not started.
#include "platform/win32/windows_api.h"

#include <shellapi.h>

#include "install/split_command.h"
#include "intermediary/intermediary_arguments.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_task_scheduler.h"

namespace {

using kvx::intermediary::Arguments;
using kvx::intermediary::Request;
using kvx::text::Text;
using kvx::win32::WideArg;

constexpr int kDone = 0, kUnknownCommand = 1, kFailed = 2;

// The show command the shortcut asked for, when it passed one.
int ShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

// Through the shell, so a document opens in its program too. An empty folder
// keeps the current one (the task's working folder).
bool Start(const Text& program, const Text& arguments, const Text& folder) {
  const WideArg file(program), parameters(arguments), directory(folder);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpFile = file;
  info.lpParameters = arguments.empty() ? nullptr : static_cast<const wchar_t*>(parameters);
  info.lpDirectory = folder.empty() ? nullptr : static_cast<const wchar_t*>(directory);
  info.nShow = ShowCommand();
  return ShellExecuteExW(&info) != FALSE;
}

bool RunTask(const Arguments& arguments) {
  // The program the task starts may take the foreground from this process.
  AllowSetForegroundWindow(ASFW_ANY);
  kvx::win32::Win32TaskScheduler scheduler;
  return scheduler.RunTask(arguments.task_folder, arguments.task_name, u"", false, 0, -1, u"") ==
         0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const Arguments arguments = kvx::intermediary::ReadArguments(kvx::win32::FromWide(GetCommandLineW()));
  switch (arguments.request) {
    case Request::kStartProgram:
      return Start(arguments.program, arguments.program_arguments, Text()) ? kDone : kFailed;
    case Request::kRunTask: {
      if (RunTask(arguments)) return kDone;
      // Without its task (removed, or the scheduler not answering) the
      // shortcut still opens its program, with the usual elevation prompt.
      if (arguments.fallback.empty()) return kFailed;
      const auto split = kvx::install::SplitCommand(arguments.fallback);
      return Start(split.program_path, split.arguments, split.folder) ? kDone : kFailed;
    }
    case Request::kRunUninstallTask:
      return RunTask(arguments) ? kDone : kFailed;
    case Request::kNone:
      break;
  }
  return kUnknownCommand;
}
