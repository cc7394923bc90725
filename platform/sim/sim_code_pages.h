// Code-page conversions as MultiByteToWideChar/WideCharToMultiByte do them for
// Windows-1252 (also standing in for the ANSI code page 0) and UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/text.h"

namespace kvx::sim {

constexpr uint32_t kCodePageAnsi = 0;
constexpr uint32_t kCodePageUtf8 = 65001;

// Invalid UTF-8 becomes U+FFFD, one per maximal invalid subsequence.
text::Text DecodeMultiByte(const uint8_t* bytes, size_t count, uint32_t code_page);
// Characters Windows-1252 cannot hold become '?'; unpaired surrogates in UTF-8 become U+FFFD.
std::vector<uint8_t> EncodeMultiByte(text::TextView text, uint32_t code_page);

}  // namespace kvx::sim
