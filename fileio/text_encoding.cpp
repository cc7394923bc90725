// Byte-order marks and the conversions between encoded bytes and UTF-16 text.
#include "fileio/text_encoding.h"

#include "fileio/file_layer_internal.h"

namespace kvx::fileio {
namespace {

using text::Text;

// Builds one UTF-16 unit from each byte pair, and an odd last byte is dropped. Little-endian 41 00
// gives u'A'.
Text Utf16FromBytes(const uint8_t* bytes, size_t count, bool big_endian) {
  Text out(count / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t lo = bytes[2 * i + (big_endian ? 1 : 0)];
    const uint8_t hi = bytes[2 * i + (big_endian ? 0 : 1)];
    out[i] = static_cast<char16_t>(lo | (hi << 8));
  }
  return out;
}

// Code points above U+FFFF become surrogate pairs; values beyond Unicode mean
// the bytes are not UTF-32 text.
Text Utf32FromBytes(const uint8_t* bytes, size_t count, bool big_endian) {
  Text out;
  out.reserve(count / 4);
  // A trailing group of fewer than four bytes is ignored.
  for (size_t i = 0; i + 4 <= count; i += 4) {
    const uint8_t* u = bytes + i;
    const uint32_t value = big_endian ? (u[0] << 24 | u[1] << 16 | u[2] << 8 | u[3])
                                      : (u[3] << 24 | u[2] << 16 | u[1] << 8 | u[0]);
    // The whole result becomes the marker text, not just the bad unit.
    if (value > 0x10FFFF) return kUtf32ReadError;
    // Example: U+1F600 gives v = 0xF600, so the high unit is 0xD800 + 0x3D = 0xD83D and the low
    // unit is 0xDC00 + 0x200 = 0xDE00.
    if (value >= 0x10000) {
      const uint32_t v = value - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(value);
    }
  }
  if (!out.empty() && out.front() == u'\uFEFF') out.erase(0, 1);
  return out;
}

// ANSI text with a NUL before its last four units counts as binary. NULs only among those last
// four are tolerated, and a text of four units or fewer never counts. For ten units, a NUL at
// index 5 is binary and one at index 6 is not.
bool LooksBinary(const Text& s) {
  if (s.size() <= 4) return false;
  const size_t nul = s.find(u'\0');
  return nul != text::npos && nul < s.size() - 4;
}

void PutUnit16(std::vector<uint8_t>& out, char16_t c, bool big_endian) {
  const uint8_t lo = c & 0xFF, hi = c >> 8;
  out.push_back(big_endian ? hi : lo);
  out.push_back(big_endian ? lo : hi);
}

void PutUnit32(std::vector<uint8_t>& out, uint32_t v, bool big_endian) {
  for (int k = 0; k < 4; ++k) {
    const int shift = big_endian ? (3 - k) * 8 : k * 8;
    out.push_back(static_cast<uint8_t>(v >> shift));
  }
}

std::vector<uint8_t> Utf32Bytes(text::TextView s, bool big_endian) {
  std::vector<uint8_t> out;
  out.reserve(s.size() * 4);
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t v = s[i];
    // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
    // 0xF400 + 0x200 = 0x1F600. Unpaired surrogates are written as their own values.
    const bool pair = v >= 0xD800 && v < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
                      s[i + 1] < 0xE000;
    if (pair) v = 0x10000 + ((v - 0xD800) << 10) + (s[++i] - 0xDC00);
    PutUnit32(out, v, big_endian);
  }
  return out;
}

}  // namespace

// The six code pages of TextEncoding; callers still pass other numbers through as code pages.
bool IsKnownEncoding(int code_page) {
  switch (code_page) {
    case 0: case 65001: case 1200: case 1201: case 12000: case 12001: return true;
  }
  return false;
}

std::vector<uint8_t> ByteOrderMark(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8: return {0xEF, 0xBB, 0xBF};
    case TextEncoding::kUtf16Le: return {0xFF, 0xFE};
    case TextEncoding::kUtf16Be: return {0xFE, 0xFF};
    case TextEncoding::kUtf32Le: return {0xFF, 0xFE, 0x00, 0x00};
    case TextEncoding::kUtf32Be: return {0x00, 0x00, 0xFE, 0xFF};
    // ANSI and every other code page get no mark.
    default: return {};
  }
}

TextEncoding DetectByteOrderMark(const uint8_t* b, size_t count, size_t& mark_length) {
  mark_length = 0;
  auto starts = [&](std::initializer_list<uint8_t> mark) {
    if (count < mark.size()) return false;
    size_t i = 0;
    for (uint8_t m : mark)
      if (b[i++] != m) return false;
    mark_length = mark.size();
    return true;
  };
  // The four-byte UTF-32LE mark is tried before FF FE, which is also how it starts; otherwise
  // every UTF-32LE file would read as UTF-16LE.
  if (starts({0xFF, 0xFE, 0x00, 0x00})) return TextEncoding::kUtf32Le;
  if (starts({0xFF, 0xFE})) return TextEncoding::kUtf16Le;
  if (starts({0xFE, 0xFF})) return TextEncoding::kUtf16Be;
  if (starts({0xEF, 0xBB, 0xBF})) return TextEncoding::kUtf8;
  if (starts({0x00, 0x00, 0xFE, 0xFF})) return TextEncoding::kUtf32Be;
  return TextEncoding::kAnsi;
}

namespace internal {

Text ConvertBytes(const uint8_t* bytes, size_t count, TextEncoding encoding,
                  platform::System& system, bool binary_check) {
  switch (encoding) {
    case TextEncoding::kUtf16Le: return Utf16FromBytes(bytes, count, false);
    case TextEncoding::kUtf16Be: return Utf16FromBytes(bytes, count, true);
    case TextEncoding::kUtf32Le: return Utf32FromBytes(bytes, count, false);
    case TextEncoding::kUtf32Be: return Utf32FromBytes(bytes, count, true);
    case TextEncoding::kAnsi: {
      Text out = system.MultiByteToText(bytes, count, 0);
      // With binary_check set, text that looks binary is replaced by the marker text.
      return binary_check && LooksBinary(out) ? Text(kAnsiReadError) : out;
    }
    default:  // UTF-8 and any other code page a caller names
      // The enum value is itself the code-page number, so UTF-8 passes 65001.
      return system.MultiByteToText(bytes, count, static_cast<uint32_t>(encoding));
  }
}

}  // namespace internal

Text DecodeText(const uint8_t* bytes, size_t count, TextEncoding encoding,
                platform::System& system) {
  // Decodes with the binary check on; BytesToText and GetContents call ConvertBytes with it off.
  return internal::ConvertBytes(bytes, count, encoding, system, true);
}

std::vector<uint8_t> EncodeText(text::TextView s, TextEncoding encoding,
                                platform::System& system) {
  switch (encoding) {
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be: {
      std::vector<uint8_t> out;
      out.reserve(s.size() * 2);
      for (char16_t c : s) PutUnit16(out, c, encoding == TextEncoding::kUtf16Be);
      return out;
    }
    case TextEncoding::kUtf32Le: return Utf32Bytes(s, false);
    case TextEncoding::kUtf32Be: return Utf32Bytes(s, true);
    // ANSI, UTF-8 and any other code page go through the system, with the enum value as the code
    // page.
    default: return system.TextToMultiByte(s, static_cast<uint32_t>(encoding));
  }
}

std::vector<uint8_t> LineBreak(TextEncoding encoding) {
  // CR LF in the encoding's unit width and byte order.
  switch (encoding) {
    case TextEncoding::kUtf16Le: return {0x0D, 0x00, 0x0A, 0x00};
    case TextEncoding::kUtf16Be: return {0x00, 0x0D, 0x00, 0x0A};
    case TextEncoding::kUtf32Le: return {0x0D, 0, 0, 0, 0x0A, 0, 0, 0};
    case TextEncoding::kUtf32Be: return {0, 0, 0, 0x0D, 0, 0, 0, 0x0A};
    default: return {0x0D, 0x0A};
  }
}

Text BytesToText(const std::vector<uint8_t>& bytes, int encoding, TextEncoding* detected,
                 platform::System& system) {
  size_t mark = 0;
  TextEncoding found = DetectByteOrderMark(bytes.data(), bytes.size(), mark);
  // A named encoding overrides the mark that was found. Asking for UTF-8 when the bytes start with
  // FF FE keeps those two bytes as content.
  if (encoding != kDetect) {
    const TextEncoding asked = static_cast<TextEncoding>(encoding);
    if (found != asked) mark = 0;  // only the named encoding's own mark is removed
    found = asked;
  }
  if (detected) *detected = found;
  // There is no binary check here; instead the text ends at its first NUL.
  return text::CutAtNul(
      internal::ConvertBytes(bytes.data() + mark, bytes.size() - mark, found, system, false));
}

}  // namespace kvx::fileio
