#include "platform/sim/sim_shell.h"

namespace kvx::sim {

WinError SimShell::CreateShellLink(TextView, const platform::ShellLinkData&) { return 1; }
WinError SimShell::ReadShellLink(TextView, platform::ShellLinkData&) { return 2; }

}  // namespace kvx::sim
