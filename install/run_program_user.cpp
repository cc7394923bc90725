/*
 * Starts programs under another account's token from an elevated engine. RunAsLoggedOnUser uses
 * the stored UserToken and can wait. RunWithShellToken keeps only medium-integrity processes of
 * the active console session, then tries each candidate's duplicated token until a start succeeds.
 * StartWithShellToken supplies the current process list to it.
 */
#include "install/run_program_user.h"

#include "checks/accounts_user_token.h"
#include "install/split_command.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr uint32_t kMediumIntegrity = 0x2000;

bool StartWithProcessToken(EngineContext& context, uint32_t process_id, TextView command,
                           const Text& folder, bool hidden) {
  platform::Security& security = *context.platform.security;
  platform::TokenHandle token = 0;
  // The duplicated token is closed after the attempt whether or not the process started, and this
  // start never waits.
  if (security.DuplicateProcessToken(process_id, token) != 0) return false;
  platform::ProcessResult result;
  const bool started = context.platform.processes.CreateProcessWithToken(
                           token, command, folder, hidden, false, result) == 0 &&
                       result.started;
  security.CloseToken(token);
  return started;
}

}  // namespace

bool RunAsLoggedOnUser(EngineContext& context, TextView command, TextView folder, bool hidden,
                       bool wait) {
  const Text working = folder.empty() ? SplitCommand(command).folder : Text(folder);
  platform::ProcessResult result;
  if (context.platform.processes.CreateProcessWithToken(context.account.UserToken, command,
                                                        working, hidden, wait, result) != 0 ||
      !result.started)
    return false;
  // Only a waited run reports an exit code; an unwaited one leaves LastUserExitCode as it was.
  if (wait) context.settings.LastUserExitCode = result.exit_code;
  return true;
}

bool RunWithShellToken(EngineContext& context, TextView command, bool hidden,
                       std::vector<platform::ProcessEntry> running) {
  // Without a security interface no session or token can be obtained, so nothing is tried.
  if (!context.platform.security) return false;
  auto& processes = context.platform.processes;
  const uint32_t session = context.platform.security->ActiveConsoleSessionId();
  // The session is tested first so that other sessions' processes are never opened.
  std::erase_if(running, [&](const platform::ProcessEntry& process) {
    return process.session != session ||
           processes.GetIntegrityLevel(process.id) != kMediumIntegrity;
  });
  // The candidates come with the desktop shell first, the others after it.
  const auto candidates = checks::TokenCandidates(std::move(running), session);
  const Text folder = SplitCommand(command).folder;
  for (const platform::ProcessEntry& candidate : candidates) {
    // The first candidate whose token starts the program ends the search; a failure falls through
    // to the next candidate in the order TokenCandidates gave.
    if (StartWithProcessToken(context, candidate.id, command, folder, hidden)) return true;
  }
  return false;
}

bool StartWithShellToken(EngineContext& context, TextView command, bool hidden) {
  std::vector<platform::ProcessEntry> running;
  platform::Security* security = context.platform.security;
  // A listing error or an empty list ends here, before the console session is asked for.
  if (!security || security->ListProcesses(running) != 0 || running.empty()) return false;
  return RunWithShellToken(context, command, hidden, std::move(running));
}

}  // namespace kvx::install
