/*
 * Extracts an archive in one forward read. Extractor walks header.entries entries, and every byte
 * passes through Take, which stops at the header's stated size and folds each byte into a running
 * CRC-32. Each entry's folders are made through the sink, and its zlib data is inflated in 64 KiB
 * chunks and written as it is produced. The leftover count and the checksum are compared only
 * after the last entry, so the sink may already hold files when a problem is reported.
 */
#include "packager/archive_reader.h"

#include <zlib.h>

#include <algorithm>
#include <set>
#include <vector>

namespace kvx::packager {
namespace {

// Size of both the input and the output buffer for one inflate round.
constexpr size_t kChunk = 64 * 1024;

uint64_t Get(const uint8_t* bytes, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) value |= uint64_t{bytes[i]} << (8 * i);
  return value;
}

// Owns one zlib inflate state. inflateEnd runs only when inflateInit succeeded, and copying is
// forbidden so the state is ended exactly once. A new Inflater is made for each entry, so each
// entry is its own stream.
class Inflater {
 public:
  Inflater() { ready_ = inflateInit(&stream_) == Z_OK; }
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

class Extractor {
 public:
  Extractor(ArchiveSource& source, const ArchiveHeader& header, ArchiveSink& sink)
      : source_(source), sink_(sink), header_(header), remaining_(header.size - kArchiveHeaderSize) {}

  ArchiveResult Run() {
    for (uint32_t i = 0; i < header_.entries; ++i) {
      const ArchiveResult result = Entry();
      if (result.problem != ArchiveProblem::kNone) return result;
    }
    // Bytes left after the last entry mean the header size disagrees with the entries. This counts
    // as damage, checked before the checksum.
    if (remaining_ != 0) return {ArchiveProblem::kDamaged, {}};
    // crc_ covers every byte after the header, which is the same range WriteArchive checksums.
    if (crc_ != header_.crc) return {ArchiveProblem::kChecksum, {}};
    return {};
  }

 private:
  // Reads from the archive, never beyond its stated size, into the checksum.
  bool Take(uint8_t* data, size_t size) {
    // Refusing size > remaining_ stops a false length field from reading past the archive into
    // whatever follows it in the source.
    if (size > remaining_ || !source_.Read(data, size)) return false;
    remaining_ -= size;
    crc_ = static_cast<uint32_t>(crc32(crc_, data, static_cast<uInt>(size)));
    return true;
  }

  ArchiveResult Entry() {
    uint8_t length_bytes[2];
    if (!Take(length_bytes, 2)) return {ArchiveProblem::kTruncated, {}};
    const size_t length = static_cast<size_t>(Get(length_bytes, 2));
    // A zero length or an over-long length is refused before the path string is allocated.
    if (length == 0 || length > kLongestArchivePath) return {ArchiveProblem::kUnsafePath, {}};
    std::string path(length, '\0');
    if (!Take(reinterpret_cast<uint8_t*>(path.data()), length)) return {ArchiveProblem::kTruncated, {}};
    if (!IsSafeArchivePath(path)) return {ArchiveProblem::kUnsafePath, path};
    uint8_t sizes[16];
    if (!Take(sizes, sizeof sizes)) return {ArchiveProblem::kTruncated, path};
    const uint64_t original = Get(sizes, 8), stored = Get(sizes + 8, 8);
    // A stored size larger than what is left is reported as truncation before any folder or file
    // is made.
    if (stored > remaining_) return {ArchiveProblem::kTruncated, path};
    if (!MakeParents(path) || !sink_.BeginFile(path)) return {ArchiveProblem::kWriteFailed, path};
    const ArchiveProblem problem = Inflate(stored, original);
    if (problem != ArchiveProblem::kNone) return {problem, path};
    if (!sink_.EndFile()) return {ArchiveProblem::kWriteFailed, path};
    return {};
  }

  // Makes each ancestor folder, shortest first, once per extraction. For "a/b/c.txt" it asks for
  // "a" and then "a/b", and a later "a/d.txt" asks for nothing. The part after the last slash is
  // the file, not a folder.
  bool MakeParents(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
      std::string folder = path.substr(0, slash);
      if (made_.count(folder) != 0) continue;
      if (!sink_.MakeFolder(folder)) return false;
      made_.insert(std::move(folder));
    }
    return true;
  }

  // Inflates exactly stored bytes into exactly original bytes; anything else
  // (a stream that ends early or late, or yields more) is damage.
  ArchiveProblem Inflate(uint64_t stored, uint64_t original) {
    Inflater inflater;
    if (!inflater.ready()) return ArchiveProblem::kDamaged;
    z_stream& z = inflater.stream();
    uint64_t produced = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
      // Input is refilled only after zlib has consumed the previous chunk, and never beyond the
      // entry's remaining stored bytes.
      if (z.avail_in == 0) {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(kChunk, stored));
        // zlib still needs input but the entry's stored bytes are used up, so the stream is longer
        // than stated.
        if (take == 0) return ArchiveProblem::kDamaged;
        if (!Take(in_.data(), take)) return ArchiveProblem::kTruncated;
        stored -= take;
        z.next_in = in_.data();
        z.avail_in = static_cast<uInt>(take);
      }
      z.next_out = out_.data();
      z.avail_out = static_cast<uInt>(out_.size());
      status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) return ArchiveProblem::kDamaged;
      const size_t made = out_.size() - z.avail_out;
      produced += made;
      // Checked every round, so output beyond the stated original size never reaches the sink.
      if (produced > original) return ArchiveProblem::kDamaged;
      if (made != 0 && !sink_.Write(out_.data(), made)) return ArchiveProblem::kWriteFailed;
    }
    // Say 70000 bytes are stored: if the stream ends inside the first 65536-byte chunk, avail_in
    // stays nonzero; if it ends right after that chunk, stored is still 4464. Either case is
    // damage.
    if (z.avail_in != 0 || stored != 0 || produced != original) return ArchiveProblem::kDamaged;
    return ArchiveProblem::kNone;
  }

  ArchiveSource& source_;
  ArchiveSink& sink_;
  const ArchiveHeader& header_;
  uint64_t remaining_;
  uint32_t crc_ = 0;
  std::set<std::string> made_;
  // Allocated once per Extractor and reused for every entry.
  std::vector<uint8_t> in_ = std::vector<uint8_t>(kChunk), out_ = std::vector<uint8_t>(kChunk);
};

}  // namespace

ArchiveResult ExtractArchive(ArchiveSource& source, const ArchiveHeader& header, ArchiveSink& sink) {
  if (header.size < kArchiveHeaderSize) return {ArchiveProblem::kDamaged, {}};
  return Extractor(source, header, sink).Run();
}

// Text for the user. The final return is reached only for a value outside the enum.
const char* ArchiveProblemText(ArchiveProblem problem) {
  switch (problem) {
    case ArchiveProblem::kNone: return "no problem";
    case ArchiveProblem::kTruncated: return "the installer file is incomplete (cut short)";
    case ArchiveProblem::kUnsafePath: return "the installer file names a file outside its folder";
    case ArchiveProblem::kDamaged: return "the installer file is damaged";
    case ArchiveProblem::kChecksum: return "the installer file is damaged (checksum mismatch)";
    case ArchiveProblem::kWriteFailed: return "a file could not be written to the temporary folder";
  }
  return "unknown problem";
}

}  // namespace kvx::packager
