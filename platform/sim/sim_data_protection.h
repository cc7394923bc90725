// Simulated data protection: the sealed form is unreadable without this
// computer's key and refuses to open when a byte was changed or when it was
// sealed on another computer, as CryptUnprotectData does.
#pragma once

#include "platform/data_protection.h"

namespace kvx::sim {

class SimDataProtection : public platform::DataProtection {
 public:
  bool Protect(const std::vector<uint8_t>& plain, std::vector<uint8_t>& sealed) override;
  bool Unprotect(const std::vector<uint8_t>& sealed, std::vector<uint8_t>& plain) override;

  uint32_t machine_key = 0x5EC12E7u;  // another value stands for another computer
};

}  // namespace kvx::sim
