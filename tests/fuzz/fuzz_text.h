// Fuzz input as UTF-16 text: byte pairs, low byte first, as Windows hands
// command lines and paths over. An odd last byte is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text.h"

inline kvx::text::Text FuzzText(const uint8_t* data, size_t size) {
  kvx::text::Text text;
  text.reserve(size / 2);
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
  return text;
}
