// Network state and the program that opens .html files, as tests set them.
#pragma once

#include <vector>

#include "platform/web.h"

namespace kvx::sim {

class SimWeb : public platform::Web {
 public:
  bool connected = false;
  uint32_t connection_flags = 0;
  bool network_alive = false;
  uint32_t alive_flags = 0;
  text::Text browser;                 // empty: no program is registered for .html
  std::vector<text::Text> looked_up;  // files FindExecutable was asked about

  bool GetConnectedState(uint32_t& flags) override;
  bool IsNetworkAlive(uint32_t& flags) override;
  intptr_t FindExecutable(text::TextView file, text::Text& program) override;
};

}  // namespace kvx::sim
