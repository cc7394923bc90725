#include "install/open_for_user.h"

#include <algorithm>

#include "install/run_program_user.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

constexpr uint32_t kMediumIntegrity = 0x2000;

// The highest integrity level of a desktop shell in the console session; 0
// when none runs there or none can be read.
uint32_t ShellLevel(EngineContext& context) {
  platform::Security* security = context.platform.security;
  std::vector<platform::ProcessEntry> running;
  if (!security || security->ListProcesses(running) != 0) return 0;
  const uint32_t session = security->ActiveConsoleSessionId();
  uint32_t level = 0;
  for (const auto& process : running) {
    if (process.session != session || !text::EqualsNoCase(process.name, u"explorer.exe")) continue;
    level = std::max(level, context.platform.processes.GetIntegrityLevel(process.id));
  }
  return level;
}

}  // namespace

bool RunsAboveUser(EngineContext& context) {
  auto& processes = context.platform.processes;
  const uint32_t own = processes.GetIntegrityLevel(processes.CurrentProcessId());
  if (own <= kMediumIntegrity) return false;
  const uint32_t shell = ShellLevel(context);
  return shell == 0 || own > shell;
}

bool OpenForUser(EngineContext& context, const platform::ProcessStart& start) {
  if (!RunsAboveUser(context)) {
    platform::ProcessStart plain = start;
    plain.elevate = false;
    plain.wait = false;
    platform::ProcessResult result;
    return context.platform.processes.ShellExecute(plain, result) == 0 && result.started;
  }
  Text command = u"\"" + start.file + u"\"";
  if (!start.arguments.empty()) command += u" " + start.arguments;
  return StartWithShellToken(context, command, start.show == platform::show_window::kHide);
}

bool OpenAddressForUser(EngineContext& context, TextView address) {
  if (!RunsAboveUser(context)) {
    platform::ProcessStart start;
    start.file = Text(address);
    platform::ProcessResult result;
    return context.platform.processes.ShellExecute(start, result) == 0 && result.started;
  }
  // The handler takes the rest of its command line as the address and gives
  // it to the shell as it is: no command interpreter parses "&" or "%" in it.
  return StartWithShellToken(context,
                             u"\"" + context.folders.SystemFolder +
                                 u"\\rundll32.exe\" url.dll,FileProtocolHandler " + Text(address),
                             false);
}

}  // namespace kvx::install
