#include "platform/sim/sim_data_protection.h"

#include <algorithm>

namespace kvx::sim {
namespace {

constexpr uint8_t kMagic[4] = {'S', 'D', 'P', '1'};

uint32_t Mix(uint32_t state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// A key stream from the machine key and a checksum over the plain bytes.
uint32_t Checksum(uint32_t key, const std::vector<uint8_t>& plain) {
  uint32_t sum = key ^ 0x9E3779B9u;
  for (uint8_t byte : plain) sum = Mix(sum ^ byte);
  return sum;
}

void Stream(uint32_t key, std::vector<uint8_t>& bytes, size_t from) {
  uint32_t state = key | 1u;
  for (size_t i = from; i < bytes.size(); ++i) {
    state = Mix(state);
    bytes[i] ^= static_cast<uint8_t>(state);
  }
}

}  // namespace

bool SimDataProtection::Protect(const std::vector<uint8_t>& plain, std::vector<uint8_t>& sealed) {
  sealed.assign(kMagic, kMagic + 4);
  const uint32_t sum = Checksum(machine_key, plain);
  for (int shift = 0; shift < 32; shift += 8) sealed.push_back(static_cast<uint8_t>(sum >> shift));
  sealed.insert(sealed.end(), plain.begin(), plain.end());
  Stream(machine_key, sealed, 8);
  return true;
}

bool SimDataProtection::Unprotect(const std::vector<uint8_t>& sealed, std::vector<uint8_t>& plain) {
  if (sealed.size() < 8 || !std::equal(kMagic, kMagic + 4, sealed.begin())) return false;
  std::vector<uint8_t> open = sealed;
  Stream(machine_key, open, 8);
  uint32_t sum = 0;
  for (int i = 0; i < 4; ++i) sum |= static_cast<uint32_t>(open[4 + i]) << (8 * i);
  std::vector<uint8_t> body(open.begin() + 8, open.end());
  if (Checksum(machine_key, body) != sum) return false;
  plain = std::move(body);
  return true;
}

}  // namespace kvx::sim
