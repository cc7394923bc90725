#include "uninstaller/run_programs.h"

namespace kvx::uninstaller {

void RunUninstallPrograms(UninstallSession& session) {
  auto& processes = session.context.platform.processes;
  for (const Text& command : session.data.run_programs) {
    platform::ProcessResult result;
    const auto error = processes.CreateProcess(command, u"", platform::show_window::kNormal,
                                               true, result);
    session.Log(error == 0 ? u" - Ran: " + command + u" (exit code " +
                                 text::FromUInt(result.exit_code) + u")"
                           : u" - Could not run: " + command);
    session.Step();
  }
}

}  // namespace kvx::uninstaller
