/*
 * Lays out and checks the fixed 32-byte archive header and decides which entry paths may be
 * extracted. Get and Put read and write little-endian integers of a given byte count, and the
 * header functions apply them at fixed offsets. IsSafeArchivePath splits a path at each '/' and
 * passes every part to IsSafePart, which also rejects device names through IsDeviceName.
 */
#include "packager/archive_format.h"

#include <array>
#include <cstring>

namespace kvx::packager {
namespace {

// Assembles count bytes, least significant first: bytes 01 02 with count 2 give 0x0201. Callers
// here pass 4 or 8.
uint64_t Get(const uint8_t* bytes, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

// Inverse of Get: writes the low count bytes of value, least significant first, so 0x0201 with
// count 2 becomes 01 02.
void Put(uint8_t* bytes, uint64_t value, size_t count) {
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// ASCII-only upper-casing that ignores the C locale, so bytes of multi-byte UTF-8 sequences pass
// through unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// CON, PRN, AUX, NUL, COM1-9, LPT1-9 (also with the superscript digits ¹ ² ³,
// which Windows takes for 1 2 3 here), with any extension: Windows opens the
// device, not a file, whatever folder the name stands in.
bool IsDeviceName(std::string_view part) {
  // Only the text before the first dot counts, so "nul.txt" and "con.tar.gz" still match. With no
  // dot, find gives npos and the whole part is kept.
  const std::string_view stem = part.substr(0, part.find('.'));
  std::string upper;
  for (char c : stem) upper += Upper(c);
  while (!upper.empty() && upper.back() == ' ') upper.pop_back();
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view name : kPlain)
    if (upper == name) return true;
  // After COM or LPT, this check accepts only a single digit 1 to 9 or the listed sequences, so
  // "COM0" and "COM10" count as ordinary names.
  if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(upper).substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') ||
         number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

// Rejects empty parts (from "a//b" or a leading or trailing slash), ".", "..", a trailing dot or
// blank, and control bytes below 0x20. Bytes 0x80 and above pass, so UTF-8 names are allowed.
bool IsSafePart(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  if (part.back() == '.' || part.back() == ' ') return false;
  for (char c : part) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == ':' || c == '\\' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      return false;
  }
  return !IsDeviceName(part);
}

}  // namespace

// The header fields may already be filled in when the final range check returns false.
bool ParseArchiveHeader(const uint8_t* bytes, size_t size, ArchiveHeader& header) {
  if (size < kArchiveHeaderSize || std::memcmp(bytes, kArchiveMagic, sizeof kArchiveMagic) != 0)
    return false;
  if (Get(bytes + 8, 4) != kArchiveFormat) return false;
  header.entries = static_cast<uint32_t>(Get(bytes + 12, 4));
  header.size = Get(bytes + 16, 8);
  header.crc = static_cast<uint32_t>(Get(bytes + 24, 4));
  // Whether size matches the bytes that actually follow is left to the reader.
  return header.size >= kArchiveHeaderSize && header.entries <= kMostArchiveEntries;
}

void WriteArchiveHeader(uint8_t* bytes, const ArchiveHeader& header) {
  std::memcpy(bytes, kArchiveMagic, sizeof kArchiveMagic);
  Put(bytes + 8, kArchiveFormat, 4);
  Put(bytes + 12, header.entries, 4);
  Put(bytes + 16, header.size, 8);
  Put(bytes + 24, header.crc, 4);
  // The last four bytes are written as zero, and ParseArchiveHeader never reads them.
  Put(bytes + 28, 0, 4);
}

bool IsSafeArchivePath(std::string_view path) {
  // The limit counts bytes, so a UTF-8 name reaches kLongestArchivePath sooner than its character
  // count suggests.
  if (path.empty() || path.size() > kLongestArchivePath) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    // For the last part, slash is npos and substr runs to the end. "a/b" is checked as "a" and
    // then "b".
    if (!IsSafePart(path.substr(start, slash == std::string_view::npos ? slash : slash - start)))
      return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace kvx::packager
