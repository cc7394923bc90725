// What opening web pages needs of Windows: the network state and the program
// that opens a given file.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::platform {

class Web {
 public:
  virtual ~Web() = default;
  // InternetGetConnectedState: the connected flag and the INTERNET_CONNECTION_* flags.
  virtual bool GetConnectedState(uint32_t& flags) = 0;
  // IsNetworkAlive: true when a network is up; flags receive NETWORK_ALIVE_*.
  virtual bool IsNetworkAlive(uint32_t& flags) = 0;
  // FindExecutableW: the program registered to open `file`; its result code
  // (above 32 on success).
  virtual intptr_t FindExecutable(text::TextView file, text::Text& program) = 0;
};

}  // namespace kvx::platform
