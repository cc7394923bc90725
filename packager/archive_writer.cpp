/*
 * Builds the whole archive in memory. It reserves a zeroed header slot, checks each file with
 * IsSafeArchivePath, compresses it with zlib at best compression and appends it. The header is
 * filled in last, once the total size and the CRC-32 of everything after the header are known.
 */
#include "packager/archive_writer.h"

#include <zlib.h>

#include "packager/archive_format.h"

namespace kvx::packager {
namespace {

void Put(std::vector<uint8_t>& out, uint64_t value, size_t count) {
  for (size_t i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& data) {
  // compressBound gives the worst-case output size, and size then shrinks to what compress2
  // actually wrote.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw ArchiveError("zlib could not compress a file");
  out.resize(size);
  return out;
}

}  // namespace

std::vector<uint8_t> WriteArchive(const std::vector<ArchiveFile>& files) {
  if (files.size() > kMostArchiveEntries) throw ArchiveError("too many files for one installer file");
  std::vector<uint8_t> out(kArchiveHeaderSize, 0);
  for (const ArchiveFile& file : files) {
    if (!IsSafeArchivePath(file.path))
      throw ArchiveError("\"" + file.path + "\" cannot be a file name on Windows inside the installer's folder");
    const std::vector<uint8_t> stored = Compressed(file.data);
    // Two bytes are enough here, because the safety check has already limited the path to
    // kLongestArchivePath.
    Put(out, file.path.size(), 2);
    out.insert(out.end(), file.path.begin(), file.path.end());
    Put(out, file.data.size(), 8);
    Put(out, stored.size(), 8);
    out.insert(out.end(), stored.begin(), stored.end());
  }
  ArchiveHeader header;
  header.entries = static_cast<uint32_t>(files.size());
  header.size = out.size();
  header.crc = static_cast<uint32_t>(
      crc32(0, out.data() + kArchiveHeaderSize, static_cast<uInt>(out.size() - kArchiveHeaderSize)));
  // The header is written after the checksum because its bytes lie outside the checksummed range.
  WriteArchiveHeader(out.data(), header);
  return out;
}

}  // namespace kvx::packager
