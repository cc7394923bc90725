// libFuzzer target: arbitrary bytes as a single-file installer's archive
// through the header parser and the extractor, into memory. Whatever the
// bytes, extraction ends with a result, and every folder and file it creates
// has a path that stays inside the extraction folder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "packager/archive_format.h"
#include "packager/archive_reader.h"

namespace {

using namespace kvx::packager;

class MemorySource : public ArchiveSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), left_(size) {}
  bool Read(uint8_t* data, size_t size) override {
    if (size > left_) return false;
    std::memcpy(data, data_, size);
    data_ += size;
    left_ -= size;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t left_;
};

// Keeps names only: the extractor's own checks are under test, not storage.
class MemorySink : public ArchiveSink {
 public:
  bool MakeFolder(const std::string& path) override {
    Check(path);
    if (files_.count(path) != 0) return false;
    folders_.insert(path);
    return true;
  }
  bool BeginFile(const std::string& path) override {
    Check(path);
    if (open_) __builtin_trap();  // a file begun before the last one ended
    if (folders_.count(path) != 0 || !files_.insert(path).second) return false;
    open_ = true;
    return true;
  }
  bool Write(const uint8_t*, size_t size) override {
    if (!open_ || size == 0) __builtin_trap();
    return true;
  }
  bool EndFile() override {
    if (!open_) __builtin_trap();
    open_ = false;
    return true;
  }

 private:
  static void Check(const std::string& path) {
    if (!IsSafeArchivePath(path)) __builtin_trap();
  }
  std::set<std::string> folders_, files_;
  bool open_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArchiveHeader header;
  if (!ParseArchiveHeader(data, size, header)) return 0;
  MemorySource source(data + kArchiveHeaderSize, size - kArchiveHeaderSize);
  MemorySink sink;
  const ArchiveResult result = ExtractArchive(source, header, sink);
  // A good archive was read to its stated end, and no further.
  if (result.problem == ArchiveProblem::kNone && header.size > size) __builtin_trap();
  return 0;
}
