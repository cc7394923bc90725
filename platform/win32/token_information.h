// One class of a token's information, read in the two calls Windows asks for.
#pragma once

#include "platform/win32/windows_api.h"

#include <cstdint>
#include <vector>

namespace kvx::win32 {

// The information's bytes; empty when it cannot be read (GetLastError says why).
inline std::vector<uint8_t> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS what) {
  DWORD size = 0;
  GetTokenInformation(token, what, nullptr, 0, &size);
  std::vector<uint8_t> buffer(size);
  if (size == 0 || !GetTokenInformation(token, what, buffer.data(), size, &size)) return {};
  return buffer;
}

}  // namespace kvx::win32
