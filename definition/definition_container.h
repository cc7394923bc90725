// The container that hides a definition from casual reading: a 24-byte marker
// followed by the text's bytes with their top bit flipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvx::definition {

constexpr std::size_t kContainerHeaderSize = 24;

bool HasContainerHeader(const std::vector<uint8_t>& bytes);
// Removes the container; bytes without the marker are returned unchanged.
std::vector<uint8_t> DecByteArrayBinary(const std::vector<uint8_t>& bytes);
// Wraps plain definition bytes; bytes that already carry the marker stay as they are.
std::vector<uint8_t> EncodeDefinitionContainer(const std::vector<uint8_t>& plain);

}  // namespace kvx::definition
