#pragma once

#include "platform/data_protection.h"

namespace kvx::win32 {

// CryptProtectData / CryptUnprotectData of crypt32, loaded from the system folder.
class Win32DataProtection : public platform::DataProtection {
 public:
  bool Protect(const std::vector<uint8_t>& plain, std::vector<uint8_t>& sealed) override;
  bool Unprotect(const std::vector<uint8_t>& sealed, std::vector<uint8_t>& plain) override;
};

}  // namespace kvx::win32
