// The Windows data-protection API (CryptProtectData / CryptUnprotectData):
// secrets kept on disk in a form only this computer's accounts can read back.
#pragma once

#include <cstdint>
#include <vector>

namespace kvx::platform {

class DataProtection {
 public:
  virtual ~DataProtection() = default;
  // Protected for every account of this computer (CRYPTPROTECT_LOCAL_MACHINE):
  // the uninstaller may run under another account than the install.
  virtual bool Protect(const std::vector<uint8_t>& plain, std::vector<uint8_t>& sealed) = 0;
  // False when the data was not protected here or was changed.
  virtual bool Unprotect(const std::vector<uint8_t>& sealed, std::vector<uint8_t>& plain) = 0;
};

}  // namespace kvx::platform
