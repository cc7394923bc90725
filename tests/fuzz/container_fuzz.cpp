// libFuzzer target: arbitrary bytes through the container decoder and the
// text conversion, once with the definition's detection and once with the
// encoding named by the first byte. Conversion failures are FileErrors.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/errors.h"
#include "definition/definition_container.h"
#include "fileio/text_encoding.h"
#include "platform/sim/sim_windows.h"

namespace {

constexpr std::array<kvx::fileio::TextEncoding, 6> kEncodings = {
    kvx::fileio::TextEncoding::kAnsi,    kvx::fileio::TextEncoding::kUtf8,
    kvx::fileio::TextEncoding::kUtf16Le, kvx::fileio::TextEncoding::kUtf16Be,
    kvx::fileio::TextEncoding::kUtf32Le, kvx::fileio::TextEncoding::kUtf32Be};

void Convert(const std::vector<uint8_t>& bytes, int encoding, kvx::platform::System& system) {
  try {
    kvx::fileio::TextEncoding detected = kvx::fileio::TextEncoding::kAnsi;
    (void)kvx::fileio::BytesToText(bytes, encoding, &detected, system);
  } catch (const kvx::FileError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvx::sim::SimWindows sim;
  const std::vector<uint8_t> bytes(data, data + size);
  const auto plain = kvx::definition::DecByteArrayBinary(bytes);
  Convert(plain, kvx::fileio::kDetect, sim.system);
  if (size > 0) Convert(plain, static_cast<int>(kEncodings[data[0] % kEncodings.size()]), sim.system);
  // Wrapping and unwrapping gives the plain bytes back (an empty text wraps
  // to the bare marker, which by design reads as plain).
  if (!plain.empty() && !kvx::definition::HasContainerHeader(plain) &&
      kvx::definition::DecByteArrayBinary(kvx::definition::EncodeDefinitionContainer(plain)) !=
          plain) {
    __builtin_trap();
  }
  return 0;
}
