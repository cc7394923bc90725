// Network state (wininet.dll, sensapi.dll, loaded from the system folder when
// first needed) and the shell's lookup of the program that opens a file.
#pragma once

#include "platform/web.h"

namespace kvx::win32 {

class Win32Web final : public platform::Web {
 public:
  bool GetConnectedState(uint32_t& flags) override;
  bool IsNetworkAlive(uint32_t& flags) override;
  intptr_t FindExecutable(text::TextView file, text::Text& program) override;
};

}  // namespace kvx::win32
