#include "platform/registry.h"

#include <cstring>

namespace kvx::platform {

RegistryValue RegistryValue::String(TextView text, uint32_t type) {
  RegistryValue v;
  v.type = type;
  v.data.resize((text.size() + 1) * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    v.data[i * 2] = static_cast<uint8_t>(text[i] & 0xFF);
    v.data[i * 2 + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  return v;
}

RegistryValue RegistryValue::Dword(uint32_t value) {
  RegistryValue v;
  v.type = reg_type::kDword;
  v.data = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  return v;
}

Text RegistryValue::AsText() const {
  Text out;
  for (size_t i = 0; i + 1 < data.size(); i += 2) out += char16_t(data[i] | (data[i + 1] << 8));
  return text::CutAtNul(out);
}

uint32_t RegistryValue::AsDword() const {
  uint32_t v = 0;
  std::memcpy(&v, data.data(), data.size() < 4 ? data.size() : 4);
  return v;
}

}  // namespace kvx::platform
