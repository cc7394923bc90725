/*
 * Runs a prerequisite's command line through ShellExecute and waits for it, resolving a relative
 * program against the install source folder. The current directory is set back to that folder
 * afterwards, and a program that did not start reports exit code 0.
 */
#include "checks/custom_prerequisites_run.h"

#include "install/split_command.h"

namespace kvx::checks {

ProgramRun RunPrerequisiteProgram(EngineContext& context, text::TextView command, bool elevate) {
  const auto split = install::SplitCommand(text::Trim(command));
  const text::Text& setup = context.settings.InstallSourceFolder;
  // A program counts as relative when the command has no folder, or its path is not a drive path
  // ("X:") or a UNC path, e.g. "tools\check.exe" runs as the source folder plus
  // "\tools\check.exe".
  const bool relative =
      split.folder.empty() || (split.program_path.size() > 1 && split.program_path[1] != u':' &&
                               !text::StartsWith(split.program_path, u"\\\\"));
  platform::ProcessStart start;
  start.file = relative && !setup.empty() ? setup + u"\\" + split.program_path : split.program_path;
  start.arguments = split.arguments;
  start.folder = relative ? setup : split.folder;
  start.elevate = elevate;
  start.wait = true;
  platform::ProcessResult result;
  const bool ok = context.platform.processes.ShellExecute(start, result) == 0 && result.started;
  if (!setup.empty()) context.platform.files.SetCurrentDirectory(setup);
  return {ok, ok ? result.exit_code : 0};
}

}  // namespace kvx::checks
