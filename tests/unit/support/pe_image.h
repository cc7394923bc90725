// The first bytes of a Windows executable: enough of the DOS and PE headers
// for the file's machine type to be read.
#pragma once

#include <cstdint>
#include <string>

namespace kvx::testing {

// machine: 0x14C x86, 0x8664 AMD64, 0x200 IA64.
inline std::string PeImage(uint16_t machine) {
  std::string b(200, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  b[60] = char(0x80);  // e_lfanew
  b[0x80] = 'P';
  b[0x81] = 'E';
  b[0x84] = char(machine & 0xFF);
  b[0x85] = char(machine >> 8);
  return b;
}

}  // namespace kvx::testing
