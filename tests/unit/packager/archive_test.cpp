// The single-file installer's archive: what kvxpack writes comes back byte for
// byte, and a damaged or hostile archive is refused with its reason before
// anything outside the extraction folder could be touched.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "packager/archive_reader.h"
#include "packager/archive_writer.h"

namespace kvx::packager {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class MemorySource : public ArchiveSource {
 public:
  explicit MemorySource(const Bytes& bytes) : bytes_(bytes) {}
  bool Read(uint8_t* data, size_t size) override {
    if (size > bytes_.size() - at_) return false;
    std::memcpy(data, bytes_.data() + at_, size);
    at_ += size;
    return true;
  }

 private:
  const Bytes& bytes_;
  size_t at_ = kArchiveHeaderSize;
};

// The extraction folder as a map; like Windows it refuses a second file of a name.
class MemorySink : public ArchiveSink {
 public:
  bool MakeFolder(const std::string& path) override {
    folders.push_back(path);
    return files.count(path) == 0;
  }
  bool BeginFile(const std::string& path) override {
    if (files.count(path) != 0) return false;
    current_ = path;
    files[path];
    return true;
  }
  bool Write(const uint8_t* data, size_t size) override {
    files[current_].insert(files[current_].end(), data, data + size);
    return true;
  }
  bool EndFile() override { return true; }

  std::map<std::string, Bytes> files;
  std::vector<std::string> folders;

 private:
  std::string current_;
};

ArchiveResult Extract(const Bytes& archive, MemorySink& sink) {
  ArchiveHeader header;
  if (!ParseArchiveHeader(archive.data(), archive.size(), header)) return {ArchiveProblem::kDamaged, "header"};
  MemorySource source(archive);
  return ExtractArchive(source, header, sink);
}

TEST(ArchiveTest, WhatIsWrittenComesBackInItsFolders) {
  Bytes big(300000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 % 251);
  const std::vector<ArchiveFile> files = {
      {"Setup.exe", Text("MZ engine")}, {"data/images/logo.txt", Text("logo")},
      {"data/big.bin", big}, {"empty.txt", {}}, {"\xc3\xa9t\xc3\xa9.txt", Text("utf-8 name")}};
  const Bytes archive = WriteArchive(files);
  EXPECT_EQ(std::memcmp(archive.data(), "KVXPACK1", 8), 0);
  EXPECT_LT(archive.size(), big.size()) << "compressed";

  MemorySink sink;
  const ArchiveResult result = Extract(archive, sink);
  ASSERT_EQ(result.problem, ArchiveProblem::kNone) << ArchiveProblemText(result.problem) << result.path;
  ASSERT_EQ(sink.files.size(), files.size());
  for (const ArchiveFile& file : files) EXPECT_EQ(sink.files[file.path], file.data) << file.path;
  EXPECT_EQ(sink.folders, (std::vector<std::string>{"data", "data/images"}));
  EXPECT_EQ(WriteArchive(files), archive) << "the same files give the same bytes";
}

TEST(ArchiveTest, DamagedOrHostileArchivesAreRefused) {
  const Bytes good = WriteArchive({{"ab/cd", Text("first file")}, {"two.txt", Text("second")}});
  const size_t first_path = kArchiveHeaderSize + 2;
  struct Case {
    const char* name;
    Bytes archive;
    ArchiveProblem problem;
  };
  std::vector<Case> cases;
  Bytes flipped = good;
  flipped.back() ^= 0x01;
  cases.push_back({"a changed byte in the last stream", flipped, ArchiveProblem::kDamaged});
  Bytes crc = good;
  crc[24] ^= 0xFF;
  cases.push_back({"a changed checksum", crc, ArchiveProblem::kChecksum});
  Bytes traversal = good;
  std::memcpy(traversal.data() + first_path, "../cd", 5);
  cases.push_back({"a path leaving the folder", traversal, ArchiveProblem::kUnsafePath});
  Bytes absolute = good;
  std::memcpy(absolute.data() + first_path, "C:/cd", 5);
  cases.push_back({"a drive path", absolute, ArchiveProblem::kUnsafePath});
  Bytes cut = good;
  cut.resize(good.size() - 4);
  cases.push_back({"cut short", cut, ArchiveProblem::kTruncated});
  Bytes longer = good;
  longer[16] += 1;  // states one byte more than there is
  longer.push_back(0);
  cases.push_back({"trailing bytes", longer, ArchiveProblem::kDamaged});
  Bytes smaller = good;
  smaller[first_path + 5] = 3;  // the first file claims 3 bytes instead of 10
  cases.push_back({"more data than stated", smaller, ArchiveProblem::kDamaged});
  Bytes stored = good;
  stored[first_path + 5 + 8] = 0xFF;  // a stored size beyond the archive
  stored[first_path + 5 + 9] = 0xFF;
  cases.push_back({"stored size beyond the end", stored, ArchiveProblem::kTruncated});
  for (const Case& c : cases) {
    MemorySink sink;
    EXPECT_EQ(Extract(c.archive, sink).problem, c.problem) << c.name;
  }
  Bytes not_archive = good;
  not_archive[0] = 'X';
  ArchiveHeader header;
  EXPECT_FALSE(ParseArchiveHeader(not_archive.data(), not_archive.size(), header));
  EXPECT_FALSE(ParseArchiveHeader(good.data(), 10, header));
}

TEST(ArchiveTest, ADuplicateNameFailsTheExtraction) {
  const Bytes archive = WriteArchive({{"a.txt", Text("one")}, {"a.txt", Text("two")}});
  MemorySink sink;
  const ArchiveResult result = Extract(archive, sink);
  EXPECT_EQ(result.problem, ArchiveProblem::kWriteFailed);
  EXPECT_EQ(result.path, "a.txt");
}

TEST(ArchivePathTest, OnlyPlacesInsideTheFolderAreAccepted) {
  for (const char* safe : {"Setup.exe", "data/a.txt", "a b/c d.txt", "x/y/z/w.dat", "console/file", "COM0", "LPT10",
                           "COM\u00b4", "\u00e4/\u00fc.txt"}) {
    EXPECT_TRUE(IsSafeArchivePath(safe)) << safe;
  }
  for (const char* unsafe : {"", "/abs", "a//b", "a/", "..", "../x", "a/../b", "./a", "C:/x", "c:x",
                             "a\\b", "file.txt:stream", "trailing.", "trailing ", "CON", "nul.txt",
                             "sub/Aux", "con.d/file", "com1.log", "LPT9", "a\tb", "what?", "star*",
                             "COM\u00b9", "lpt\u00b3.txt", "x/Com\u00b2"}) {
    EXPECT_FALSE(IsSafeArchivePath(unsafe)) << unsafe;
  }
  EXPECT_FALSE(IsSafeArchivePath(std::string(241, 'a')));
  EXPECT_THROW(WriteArchive({{"../escape.txt", Text("x")}}), ArchiveError);
}

}  // namespace
}  // namespace kvx::packager
