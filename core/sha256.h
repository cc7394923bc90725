// SHA-256 (FIPS 180-4) of a byte string: what the engine compares a program
// it wrote with before that program is installed or started.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kvx {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Add(const uint8_t* data, size_t count);
  Sha256Digest Finish();

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pending_count_ = 0;
  uint64_t total_bytes_ = 0;
};

Sha256Digest Sha256Of(const uint8_t* data, size_t count);

}  // namespace kvx
