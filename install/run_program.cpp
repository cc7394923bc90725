/*
 * Launches programs for the engine. RunProgramEx first lets PrepareSilentPackage turn a marked,
 * waited command into an extracted setup.exe. Launch then splits the command and fills a
 * platform::ProcessStart, and Start runs it with ShellExecute or CreateProcess according to
 * options.method. A waited run leaves its exit code in settings.LastExitCode and may set
 * settings.RestartDue.
 */
#include "install/run_program.h"

#include "install/run_program_package.h"
#include "install/split_command.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr uint32_t kRestartNeeded = 3010;

void MakeProgressStep(EngineContext& context, const RunProgramOptions& options) {
  auto& settings = context.settings;
  // The step runs at most once per run: the marker moves from 1 to 2 even when the progress bar is
  // hidden, so a later call finds 2 and does nothing.
  if (!options.progress_step || settings.OldUninstallerMarker != 1) return;
  if (settings.SHOWPROGRESSBAR) options.progress_step();
  settings.OldUninstallerMarker = 2;
}

int ShowStateFor(EngineContext& context, const RunProgramOptions& options,
                 const Text& program) {
  // Automatic show: a command that names no program opens normally, and a program is hidden when
  // the shell reports it as a console program.
  if (options.show_state != kAutomaticShow) return options.show_state;
  if (!NamesProgram(context, program)) return platform::show_window::kNormal;
  return IsConsoleProgram(context, program) ? platform::show_window::kHide
                                            : platform::show_window::kNormal;
}

platform::WinError Start(EngineContext& context, const RunProgramOptions& options,
                         const platform::ProcessStart& start, platform::ProcessResult& result) {
  auto& processes = context.platform.processes;
  switch (options.method) {
    case kShellExecuteEx:
      return processes.ShellExecute(start, result);
    case kShellExecute: {
      // kShellExecute is never waited for, so a waited request fails here with kInvalidParameter;
      // elevation is also dropped for this method.
      if (start.wait) return platform::win_error::kInvalidParameter;
      platform::ProcessStart open = start;
      open.elevate = false;
      return processes.ShellExecute(open, result);
    }
    case kCreateProcess:
      return processes.CreateProcess(u"\"" + start.file + u"\" " + start.arguments, start.folder,
                                     start.show, start.wait, result);
    default:
      return platform::win_error::kInvalidParameter;
  }
}

bool Launch(EngineContext& context, const RunProgramOptions& options) {
  const SplitCommandResult split = SplitCommand(options.program);
  platform::ProcessStart start;
  start.file = split.program_path;
  start.arguments = options.arguments.empty() ? split.arguments : options.arguments;
  start.folder = options.folder.empty() ? split.folder : options.folder;
  start.show = ShowStateFor(context, options, split.program_path);
  start.elevate = options.elevate;
  start.wait = options.wait;
  // The platform waits inside the start, so the step is made as the wait begins.
  if (start.wait && options.method != kShellExecute) MakeProgressStep(context, options);
  platform::ProcessResult result;
  // An error code and a result that reports no start both mean failure; LastExitCode then keeps
  // the 0 that RunProgramEx set.
  if (Start(context, options, start, result) != 0 || !result.started) return false;
  if (start.wait) {
    context.settings.LastExitCode = result.exit_code;
    if (result.exit_code == kRestartNeeded) context.settings.RestartDue = true;
  }
  return true;
}

}  // namespace

bool RunProgramEx(EngineContext& context, RunProgramOptions options) {
  // A silent package's own extraction also passes through this function, and the waited setup
  // launch that follows replaces the extractor's exit code.
  context.settings.LastExitCode = 0;
  Text extraction_folder;
  switch (PrepareSilentPackage(context, options, extraction_folder)) {
    case PackageStep::kFailed:
      return false;
    case PackageStep::kNotPackage:
      return Launch(context, options);
    case PackageStep::kReady:
      break;
  }
  const bool started = Launch(context, options);
  // The folder is deleted whether or not setup.exe started.
  context.files.DeleteFolderTree(extraction_folder);
  return started;
}

bool IsConsoleProgram(EngineContext& context, TextView path) {
  const uint32_t type = context.platform.processes.GetExeType(path);
  const uint32_t signature = type & 0xFFFF;
  // Console means a type whose high 16 bits are zero and whose low word is one of the two listed
  // signatures.
  return (type >> 16) == 0 && (signature == 0x4550 || signature == 0x5A4D);
}

bool NamesProgram(EngineContext& context, TextView command) {
  const Text upper = context.platform.system.UpperCase(command);
  for (TextView extension : {u".EXE", u".COM", u".BAT", u".PIF"}) {
    // The extension may appear anywhere in the upper-cased command, arguments included.
    if (upper.find(extension) != text::npos) return true;
  }
  return false;
}

}  // namespace kvx::install
