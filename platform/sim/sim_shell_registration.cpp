#include "platform/sim/sim_shell.h"

namespace kvx::sim {

platform::RegistrationCall SimShell::CallRegistrationEntry(TextView, bool, uint32_t) {
  return platform::RegistrationCall::kLoadFailed;
}
bool SimShell::FontResourceDescription(TextView, Text&) { return false; }
int SimShell::AddFontResource(TextView) { return 0; }

}  // namespace kvx::sim
