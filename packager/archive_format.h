// The archive a single-file installer carries behind its stub program: the
// distribution's files, each compressed with zlib, under a header that
// gives the archive's size and a CRC-32 of everything after the header.
//
//   header (32 bytes): "KVXPACK1", format 1, entry count, archive size (64-bit),
//                      CRC-32 of the bytes after the header, 0
//   each entry:        path length (16-bit), path (UTF-8, '/' between folders),
//                      original size (64-bit), stored size (64-bit), zlib stream
//
// Numbers are little-endian. The reader trusts nothing in it: every path must
// stay inside the extraction folder, every size must add up, and the checksum
// must match before the extracted engine is run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kvx::packager {

constexpr char kArchiveMagic[8] = {'K', 'V', 'X', 'P', 'A', 'C', 'K', '1'};
constexpr size_t kArchiveHeaderSize = 32;
constexpr uint32_t kArchiveFormat = 1;
constexpr uint32_t kMostArchiveEntries = 1u << 20;
constexpr size_t kLongestArchivePath = 240;

struct ArchiveHeader {
  uint32_t entries = 0;
  uint64_t size = 0;  // header included
  uint32_t crc = 0;
};

// False when bytes (at least kArchiveHeaderSize of them) are no archive header.
bool ParseArchiveHeader(const uint8_t* bytes, size_t size, ArchiveHeader& header);
void WriteArchiveHeader(uint8_t* bytes, const ArchiveHeader& header);

// A relative path that names a place inside the extraction folder on Windows:
// no drive, root, "..", ".", empty or device names, no ':' (alternate
// streams), no backslash, no control characters, no trailing dots or blanks
// (which Windows strips, so two names could mean one file).
bool IsSafeArchivePath(std::string_view path);

}  // namespace kvx::packager
