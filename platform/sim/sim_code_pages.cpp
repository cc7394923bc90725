#include "platform/sim/sim_code_pages.h"

namespace kvx::sim {
namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 controls.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t kReplacement = 0xFFFD;

text::Text Decode1252(const uint8_t* bytes, size_t count) {
  text::Text out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    out += (b >= 0x80 && b < 0xA0) ? kHigh1252[b - 0x80] : char16_t(b);
  }
  return out;
}

uint8_t Encode1252Char(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<uint8_t>(c);
  for (int i = 0; i < 32; ++i) {
    if (kHigh1252[i] == c) return static_cast<uint8_t>(0x80 + i);
  }
  return '?';
}

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Length of the sequence a lead byte starts and the valid range of its second
// byte (which rules out overlong forms, surrogates and values above U+10FFFF).
size_t SequenceLength(uint8_t lead, uint8_t& low, uint8_t& high) {
  low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    return 4;
  }
  return 0;
}

void AppendCodePoint(text::Text& out, uint32_t cp) {
  if (cp < 0x10000) {
    out += char16_t(cp);
  } else {
    cp -= 0x10000;
    out += char16_t(0xD800 + (cp >> 10));
    out += char16_t(0xDC00 + (cp & 0x3FF));
  }
}

text::Text DecodeUtf8(const uint8_t* bytes, size_t count) {
  text::Text out;
  out.reserve(count);
  size_t i = 0;
  while (i < count) {
    uint8_t lead = bytes[i];
    if (lead < 0x80) {
      out += char16_t(lead);
      ++i;
      continue;
    }
    uint8_t low, high;
    size_t length = SequenceLength(lead, low, high);
    uint32_t cp = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    size_t used = 1;
    bool valid = length != 0;
    for (; valid && used < length; ++used) {
      if (i + used >= count) { valid = false; break; }
      uint8_t b = bytes[i + used];
      bool in_range = used == 1 ? (b >= low && b <= high) : IsContinuation(b);
      if (!in_range) { valid = false; break; }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (valid) {
      AppendCodePoint(out, cp);
    } else {
      out += kReplacement;
    }
    i += used;
  }
  return out;
}

void AppendUtf8(std::vector<uint8_t>& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(uint8_t(cp));
  } else if (cp < 0x800) {
    out.push_back(uint8_t(0xC0 | (cp >> 6)));
    out.push_back(uint8_t(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(uint8_t(0xE0 | (cp >> 12)));
    out.push_back(uint8_t(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(uint8_t(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(uint8_t(0xF0 | (cp >> 18)));
    out.push_back(uint8_t(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(uint8_t(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(uint8_t(0x80 | (cp & 0x3F)));
  }
}

std::vector<uint8_t> EncodeUtf8(text::TextView s) {
  std::vector<uint8_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t c = s[i];
    bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

text::Text DecodeMultiByte(const uint8_t* bytes, size_t count, uint32_t code_page) {
  return code_page == kCodePageUtf8 ? DecodeUtf8(bytes, count) : Decode1252(bytes, count);
}

std::vector<uint8_t> EncodeMultiByte(text::TextView text, uint32_t code_page) {
  if (code_page == kCodePageUtf8) return EncodeUtf8(text);
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(Encode1252Char(c));
  return out;
}

}  // namespace kvx::sim
