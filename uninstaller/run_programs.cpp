#include "uninstaller/run_programs.h"

namespace kvx::uninstaller {

// The engine writes these lines as the definition gave them; the program
// folder is known only now, from the data file.
Text ResolveRunLine(TextView line, TextView installed_path) {
  constexpr TextView kProgramFolder = u"<PROGRAMFOLDER>";
  Text resolved(line);
  for (size_t at = text::FindNoCase(resolved, kProgramFolder); at != text::npos;
       at = text::FindNoCase(resolved, kProgramFolder, at + installed_path.size())) {
    resolved.replace(at, kProgramFolder.size(), installed_path);
  }
  return resolved;
}

void RunUninstallPrograms(UninstallSession& session) {
  auto& processes = session.context.platform.processes;
  for (const Text& line : session.data.run_programs) {
    const Text command = ResolveRunLine(line, session.data.installed_path);
    platform::ProcessResult result;
    const auto error = processes.CreateProcess(command, u"", platform::show_window::kNormal,
                                               true, result);
    if (error == 0) {
      session.Log(u" - Ran: " + command + u" (exit code " + text::FromUInt(result.exit_code) +
                  u")");
    } else {
      session.FailedStep(u" - ERROR: could not run: " + command);
    }
    session.Step();
  }
}

}  // namespace kvx::uninstaller
