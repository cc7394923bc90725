/*
 * Wraps and unwraps definition bytes: the marker is kMarker's characters as two bytes each, low
 * byte first, and the payload is every byte XORed with 0x80, so flipping twice restores the input
 * and, for a non-empty input, DecByteArrayBinary undoes EncodeDefinitionContainer.
 */
#include "definition/definition_container.h"

#include <algorithm>

namespace kvx::definition {
namespace {

constexpr char16_t kMarker[] = u"&3lcl,][f:PK";

std::vector<uint8_t> MarkerBytes() {
  std::vector<uint8_t> out;
  for (const char16_t* c = kMarker; *c; ++c) {
    out.push_back(static_cast<uint8_t>(*c & 0xFF));
    out.push_back(static_cast<uint8_t>(*c >> 8));
  }
  return out;
}

std::vector<uint8_t> FlipTopBits(std::vector<uint8_t>::const_iterator begin,
                                 std::vector<uint8_t>::const_iterator end) {
  std::vector<uint8_t> out(begin, end);
  for (auto& b : out) b = static_cast<uint8_t>(b ^ 0x80);
  return out;
}

}  // namespace

bool HasContainerHeader(const std::vector<uint8_t>& bytes) {
  // The input must be longer than the header, so bytes holding the marker and nothing more are not
  // treated as a container.
  if (bytes.size() <= kContainerHeaderSize) return false;
  const auto marker = MarkerBytes();
  return std::equal(marker.begin(), marker.end(), bytes.begin());
}

std::vector<uint8_t> DecByteArrayBinary(const std::vector<uint8_t>& bytes) {
  if (!HasContainerHeader(bytes)) return bytes;
  return FlipTopBits(bytes.begin() + kContainerHeaderSize, bytes.end());
}

std::vector<uint8_t> EncodeDefinitionContainer(const std::vector<uint8_t>& plain) {
  if (HasContainerHeader(plain)) return plain;
  auto out = MarkerBytes();
  const auto payload = FlipTopBits(plain.begin(), plain.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

}  // namespace kvx::definition
