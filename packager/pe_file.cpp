/*
 * Parses a PE image's headers into a PeLayout and throws PeError at the first inconsistency. Every
 * offset is checked against the buffer or the stated file size before it is read. ReadPeLayout
 * goes from the DOS header to the COFF header. ReadOptionalHeader then fills in the alignments,
 * the header size and the data directories. Each section header is read next, and
 * RequireSectionsInOrder checks the whole table. The little-endian Read and Write helpers do all
 * byte access here, PeLayout's lookups turn RVAs into file offsets, and PeChecksum recomputes the
 * optional header's checksum over a whole file buffer.
 */
#include "packager/pe_file.h"

#include <algorithm>

namespace kvx::packager {
namespace {

// These are the values of the optional header's first 16-bit field, and the choice decides where
// the data directories start.
constexpr uint16_t kPe32Magic = 0x10B, kPe32PlusMagic = 0x20B;
constexpr size_t kSectionHeaderSize = 40;
constexpr uint16_t kMostSections = 96;  // the most the Windows loader accepts
// This caps NumberOfRvaAndSizes, so the directory array is at most 16 * 8 bytes and count * 8
// cannot overflow.
constexpr uint32_t kMostDirectories = 16;

void Require(bool condition, const char* problem) {
  if (!condition) throw PeError(problem);
}

// Zero is excluded because 0 & (0 - 1) is also zero, so 0x200 passes while 0 and 0x300 do not.
bool PowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// ReadPeLayout checks that the whole 40-byte header lies in bytes before calling this, so the
// unchecked name loop reads at most 8 bytes, and an 8-byte name has no NUL. Raw data is checked
// against file_size rather than bytes.size(), so a buffer holding only the headers still validates
// its sections.
Section ReadSection(const Bytes& bytes, size_t at, uint64_t file_size) {
  Section section;
  for (size_t i = 0; i < 8 && bytes[at + i] != 0; ++i) section.name += static_cast<char>(bytes[at + i]);
  section.virtual_size = Read32(bytes, at + 8);
  section.virtual_address = Read32(bytes, at + 12);
  section.raw_size = Read32(bytes, at + 16);
  section.raw_offset = Read32(bytes, at + 20);
  section.characteristics = Read32(bytes, at + 36);
  section.header_offset = at;
  // Sections with no file data are exempt. The sum is done in 64 bits, so offset 0xFFFFF000 plus
  // size 0x2000 cannot wrap to a small value and pass.
  Require(section.raw_size == 0 ||
              uint64_t{section.raw_offset} + section.raw_size <= file_size,
          "a section's data lies beyond the end of the file (truncated file?)");
  return section;
}

// Offsets 32, 36 and 60 are the same in both header kinds; only the directory array moves, from 96
// to 112.
void ReadOptionalHeader(const Bytes& bytes, uint16_t optional_size, PeLayout& layout) {
  const size_t at = layout.optional_offset;
  const uint16_t magic = Read16(bytes, at);
  Require(magic == kPe32Magic || magic == kPe32PlusMagic, "unknown optional header kind");
  layout.pe32_plus = magic == kPe32PlusMagic;
  const size_t directories_at = layout.pe32_plus ? 112 : 96;
  Require(optional_size >= directories_at, "the optional header is too short");
  layout.section_alignment = Read32(bytes, at + 32);
  layout.file_alignment = Read32(bytes, at + 36);
  layout.size_of_headers = Read32(bytes, at + 60);
  // This is checked here because AlignUp64 divides by section_alignment, which must therefore not
  // be zero.
  Require(PowerOfTwo(layout.file_alignment) && PowerOfTwo(layout.section_alignment) &&
              layout.section_alignment >= layout.file_alignment,
          "the section or file alignment is not valid");
  // NumberOfRvaAndSizes sits just before the array. With 16 entries, a PE32+ header needs 112 + 16
  // * 8 = 240 bytes and a PE32 one needs 224.
  const uint32_t count = Read32(bytes, at + directories_at - 4);
  Require(count <= kMostDirectories && directories_at + count * 8 <= optional_size,
          "the data directory does not fit the optional header");
  for (uint32_t i = 0; i < count; ++i) {
    layout.directories.push_back(
        {Read32(bytes, at + directories_at + i * 8), Read32(bytes, at + directories_at + i * 8 + 4)});
  }
}

// The alignment must be nonzero, and the 64-bit sum keeps an address near 4 GiB from wrapping.
uint64_t AlignUp64(uint64_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// Windows loads only images whose headers hold the section table and whose
// sections lie after the headers, in the file and in memory, in memory in
// ascending order, each after the one before and aligned. Rewriting such a
// file, with sections that do not share data, cannot cut into its headers or
// another section, and a section added after the others cannot overlap one
// nor wrap around the address space.
void RequireSectionsInOrder(const PeLayout& layout) {
  Require(layout.size_of_headers >= layout.SectionTableEnd(), "the headers' stated size leaves out the section table");
  // For example, headers of 0x400 bytes with 0x1000 alignment put the lowest allowed section
  // address at 0x1000.
  uint64_t next = AlignUp64(layout.size_of_headers, layout.section_alignment);
  for (const Section& section : layout.sections) {
    Require(section.raw_size == 0 || section.raw_offset >= layout.size_of_headers,
            "a section's data overlaps the headers");
    Require(section.virtual_address >= next && section.virtual_address % layout.section_alignment == 0,
            "the sections overlap or are out of order in memory");
    // The larger of the virtual and raw sizes counts, so a section at 0x1000 with virtual size
    // 0x2345 and raw size 0x2400 moves next to 0x4000.
    next = AlignUp64(uint64_t{section.virtual_address} + std::max(section.virtual_size, section.raw_size),
                     layout.section_alignment);
  }
  // If next passes 4 GiB partway through the table, the order check already fails, since no 32-bit
  // address can reach next; this check catches the last section.
  Require(next <= UINT32_MAX, "the sections reach beyond the 32-bit address space");
  // Data two sections share would be cut when one of them is rewritten.
  for (size_t i = 0; i < layout.sections.size(); ++i) {
    const Section& a = layout.sections[i];
    for (size_t j = i + 1; j < layout.sections.size(); ++j) {
      const Section& b = layout.sections[j];
      // Sections without file data occupy no bytes and so cannot collide, and with at most 96
      // sections the pairwise loop stays small.
      if (a.raw_size == 0 || b.raw_size == 0) continue;
      Require(uint64_t{a.raw_offset} + a.raw_size <= b.raw_offset ||
                  uint64_t{b.raw_offset} + b.raw_size <= a.raw_offset,
              "two sections share data in the file");
    }
  }
}

}  // namespace

uint16_t Read16(const Bytes& bytes, size_t offset) {
  // The offset is compared first so that bytes.size() - offset cannot underflow when the offset
  // lies past the end.
  Require(offset <= bytes.size() && bytes.size() - offset >= 2, "the file ends inside its headers");
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

uint32_t Read32(const Bytes& bytes, size_t offset) {
  Require(offset <= bytes.size() && bytes.size() - offset >= 4, "the file ends inside its headers");
  return uint32_t{bytes[offset]} | uint32_t{bytes[offset + 1]} << 8 |
         uint32_t{bytes[offset + 2]} << 16 | uint32_t{bytes[offset + 3]} << 24;
}

void Write16(Bytes& bytes, size_t offset, uint16_t value) {
  // at() throws std::out_of_range, not PeError, when the last byte is out of range, and it does so
  // before any byte is written.
  bytes.at(offset + 1);
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Write32(Bytes& bytes, size_t offset, uint32_t value) {
  bytes.at(offset + 3);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 20-byte COFF header is followed by the optional header and then 40 bytes per section header.
size_t PeLayout::SectionTableEnd() const {
  return coff_offset + 20 + optional_size + sections.size() * kSectionHeaderSize;
}

const Section* PeLayout::SectionOf(uint32_t rva) const {
  for (const Section& section : sections) {
    // The first match in table order wins. The comparison comes before the subtraction, so rva -
    // virtual_address cannot wrap. The returned pointer points into sections.
    const uint32_t extent = std::max(section.virtual_size, section.raw_size);
    if (rva >= section.virtual_address && rva - section.virtual_address < extent) return &section;
  }
  return nullptr;
}

size_t PeLayout::FileOffsetOf(uint32_t rva, uint32_t size) const {
  const Section* section = SectionOf(rva);
  Require(section != nullptr, "a resource points outside every section");
  const uint32_t inside = rva - section->virtual_address;
  // An rva inside the section's memory but past its raw data is rejected; for example, raw_size
  // 0x200 with inside 0x1F0 and size 0x20 gives 0x210 > 0x200.
  Require(uint64_t{inside} + size <= section->raw_size,
          "a resource points beyond its section's data in the file");
  return size_t{section->raw_offset} + inside;
}

// This form is for a buffer that holds the whole file.
PeLayout ReadPeLayout(const Bytes& bytes) { return ReadPeLayout(bytes, bytes.size()); }

uint64_t ImageEnd(const PeLayout& layout) {
  // Starting from size_of_headers means a file whose sections hold no raw data ends after its
  // headers.
  uint64_t end = layout.size_of_headers;
  for (const Section& section : layout.sections)
    if (section.raw_size != 0) end = std::max(end, uint64_t{section.raw_offset} + section.raw_size);
  return end;
}

PeLayout ReadPeLayout(const Bytes& bytes, uint64_t file_size) {
  // 0x40 is the DOS header's length, and its 4 bytes at 0x3C give the offset of the PE signature.
  Require(bytes.size() >= 0x40 && bytes[0] == 'M' && bytes[1] == 'Z', "not a program file (no MZ header)");
  PeLayout layout;
  const uint32_t pe_at = Read32(bytes, 0x3C);
  // This is "PE\0\0" read as a little-endian integer.
  Require(Read32(bytes, pe_at) == 0x00004550, "not a PE program file (no PE signature)");
  layout.coff_offset = size_t{pe_at} + 4;
  // NumberOfSections and SizeOfOptionalHeader are at offsets 2 and 16 of the 20-byte COFF header.
  const uint16_t section_count = Read16(bytes, layout.coff_offset + 2);
  const uint16_t optional_size = Read16(bytes, layout.coff_offset + 16);
  Require(section_count <= kMostSections, "too many sections");
  layout.optional_offset = layout.coff_offset + 20;
  layout.optional_size = optional_size;
  // This must run before the table is located, because the table starts right after optional_size
  // bytes.
  ReadOptionalHeader(bytes, optional_size, layout);
  const size_t table = layout.optional_offset + optional_size;
  Require(table + size_t{section_count} * kSectionHeaderSize <= bytes.size(),
          "the section table lies beyond the end of the file");
  Require(layout.size_of_headers <= file_size, "the headers' stated size lies beyond the end of the file");
  for (size_t i = 0; i < section_count; ++i)
    layout.sections.push_back(ReadSection(bytes, table + i * kSectionHeaderSize, file_size));
  // This runs only once every section is read, because it compares sections in pairs.
  RequireSectionsInOrder(layout);
  return layout;
}

uint32_t PeChecksum(const Bytes& bytes, size_t checksum_offset) {
  // The field's own bytes count as zero, wherever it lies.
  const auto byte_at = [&](size_t i) -> uint32_t {
    // Indices past the end count as zero, which pads an odd-length file with one zero byte.
    if (i >= bytes.size() || (i >= checksum_offset && i < checksum_offset + 4)) return 0;
    return bytes[i];
  };
  uint64_t sum = 0;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    sum += byte_at(i) | byte_at(i + 1) << 8;
    // Folding the carry back each step keeps a running 16-bit one's complement sum.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  // A second fold catches a carry left by the last addition.
  sum = (sum & 0xFFFF) + (sum >> 16);
  // The length is added after folding, so the result may exceed 16 bits.
  return static_cast<uint32_t>(sum + bytes.size());
}

}  // namespace kvx::packager
