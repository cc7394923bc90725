// The parts of a PE program file the packaging tool reads and changes: the
// headers, the section table and the data directories. Every offset read from
// the file is checked against the file's size first: the input may be any
// file a vendor passes by mistake, or a damaged one.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvx::packager {

using Bytes = std::vector<uint8_t>;

class PeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace data_directory {
constexpr size_t kResource = 2, kSecurity = 4, kBaseRelocation = 5;
}

struct Section {
  std::string name;
  uint32_t virtual_size = 0, virtual_address = 0, raw_size = 0, raw_offset = 0;
  uint32_t characteristics = 0;
  size_t header_offset = 0;  // where its 40-byte header lies in the file
};

struct DataDirectory {
  uint32_t address = 0, size = 0;
};

struct PeLayout {
  bool pe32_plus = false;
  size_t coff_offset = 0;      // the file header after "PE\0\0"
  size_t optional_offset = 0;  // the optional header
  uint16_t optional_size = 0;
  uint32_t section_alignment = 0, file_alignment = 0, size_of_headers = 0;
  std::vector<Section> sections;
  std::vector<DataDirectory> directories;

  size_t ChecksumOffset() const { return optional_offset + 64; }
  size_t SizeOfImageOffset() const { return optional_offset + 56; }
  size_t DirectoryOffset(size_t index) const {
    return optional_offset + (pe32_plus ? 112 : 96) + index * 8;
  }
  size_t SectionTableEnd() const;
  // The section whose memory holds rva, or nullptr.
  const Section* SectionOf(uint32_t rva) const;
  // The file offset of rva, when size bytes from it lie in the section's file data.
  size_t FileOffsetOf(uint32_t rva, uint32_t size) const;
};

uint16_t Read16(const Bytes& bytes, size_t offset);
uint32_t Read32(const Bytes& bytes, size_t offset);
void Write16(Bytes& bytes, size_t offset, uint16_t value);
void Write32(Bytes& bytes, size_t offset, uint32_t value);

// Throws PeError naming what is wrong when bytes is not a whole PE file.
PeLayout ReadPeLayout(const Bytes& bytes);
// The same from the file's first bytes (the headers and the section table)
// and the size of the whole file, for a program reading its own file.
PeLayout ReadPeLayout(const Bytes& headers, uint64_t file_size);

// Where the file's sections end: what lies beyond is appended data.
uint64_t ImageEnd(const PeLayout& layout);

// The optional header's CheckSum as Windows computes it (16-bit one's
// complement sum of the file without the field, plus the file's length).
uint32_t PeChecksum(const Bytes& bytes, size_t checksum_offset);

constexpr uint32_t AlignUp(uint32_t value, uint32_t alignment) {
  return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

}  // namespace kvx::packager
