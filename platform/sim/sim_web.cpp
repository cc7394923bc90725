/*
 * Hands back the network state and browser a test set in fields, and records each file
 * FindExecutable is asked about.
 */
#include "platform/sim/sim_web.h"

namespace kvx::sim {

bool SimWeb::GetConnectedState(uint32_t& flags) {
  flags = connection_flags;
  return connected;
}

bool SimWeb::IsNetworkAlive(uint32_t& flags) {
  flags = alive_flags;
  return network_alive;
}

intptr_t SimWeb::FindExecutable(text::TextView file, text::Text& program) {
  looked_up.emplace_back(file);
  program = browser;
  return browser.empty() ? 31 : 42;  // SE_ERR_NOASSOC, or any code above 32
}

}  // namespace kvx::sim
