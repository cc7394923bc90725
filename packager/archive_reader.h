// Extracting a single-file installer's archive in one pass: the entries are
// read, checked and inflated in order while the checksum is computed; the
// caller throws the folder away unless the whole archive was good.
#pragma once

#include <cstdint>
#include <string>

#include "packager/archive_format.h"

namespace kvx::packager {

class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  // Exactly size bytes, or false.
  virtual bool Read(uint8_t* data, size_t size) = 0;
};

class ArchiveSink {
 public:
  virtual ~ArchiveSink() = default;
  // A folder of the archive (relative, '/' between folders), parents first.
  virtual bool MakeFolder(const std::string& path) = 0;
  // A new file; it must not exist yet.
  virtual bool BeginFile(const std::string& path) = 0;
  virtual bool Write(const uint8_t* data, size_t size) = 0;
  virtual bool EndFile() = 0;
};

enum class ArchiveProblem { kNone, kTruncated, kUnsafePath, kDamaged, kChecksum, kWriteFailed };

struct ArchiveResult {
  ArchiveProblem problem = ArchiveProblem::kNone;
  std::string path;  // the entry it concerns, when one
};

// Reads what follows the header from source into sink.
ArchiveResult ExtractArchive(ArchiveSource& source, const ArchiveHeader& header, ArchiveSink& sink);

const char* ArchiveProblemText(ArchiveProblem problem);

}  // namespace kvx::packager
