// The processor an executable was built for, from its PE header.
#include "fileio/file_layer.h"

namespace kvx::fileio {
namespace {

constexpr uint32_t kHeaderBytes = 1000;

}  // namespace

// Only the first 1000 bytes are read. A failed open or read, fewer than 64 bytes, a start other
// than "MZ", or a header offset too far into those bytes all give "Unknown".
Text FileLayer::ExeMachineType(TextView path) {
  platform::FileHandle handle = platform::kNoFile;
  if (fs_.Open(LongPathForm(path, false), platform::FileAccess::kRead,
               platform::FileCreation::kOpenExisting, false, handle) != 0)
    return u"Unknown";
  uint8_t b[kHeaderBytes] = {};
  uint32_t read = 0;
  const bool ok = fs_.Read(handle, b, kHeaderBytes, read) == 0;
  fs_.Close(handle);
  if (!ok || read < 64 || b[0] != 'M' || b[1] != 'Z') return u"Unknown";
  // The little-endian 16-bit value at byte 60 locates the header, and the machine field is 4 bytes
  // past it. For example, offset 128 reads bytes 132 and 133.
  const uint32_t offset = b[60] | (b[61] << 8);
  if (offset + 6 > read) return u"Unknown";
  switch (b[offset + 4] | (b[offset + 5] << 8)) {
    case 0x8664: return u"AMD64";
    case 0x14C: return u"x86";
    case 0x200: return u"IA64";
  }
  return u"Unknown";
}

}  // namespace kvx::fileio
