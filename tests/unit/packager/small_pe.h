// A small PE32 program file written field by field from the documented
// layout, so that the resource writer is tested on files whose every byte
// the test knows: a DOS header, the PE headers, and the sections asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvx::packager::testing {

using Bytes = std::vector<uint8_t>;

struct SmallSection {
  std::string name;
  Bytes data;           // written at the next file-aligned offset
  uint32_t virtual_size = 0;  // 0: the data's size
};

inline constexpr uint32_t kFileAlignment = 0x200, kSectionAlignment = 0x1000;
inline constexpr size_t kPeOffset = 0x40, kOptionalOffset = kPeOffset + 24;
inline constexpr size_t kSectionTable = kOptionalOffset + 224;

inline void Put32At(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void Put16At(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
inline uint32_t Get32At(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

inline uint32_t Align(uint32_t value, uint32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// Sections laid out one after another from virtual address 0x1000; directory
// entries (index, section number) point data directories at whole sections.
inline Bytes SmallPe(const std::vector<SmallSection>& sections,
                     const std::vector<std::pair<size_t, size_t>>& directories = {}) {
  Bytes file(0x400, 0);
  file[0] = 'M';
  file[1] = 'Z';
  Put32At(file, 0x3C, kPeOffset);
  file[kPeOffset] = 'P';
  file[kPeOffset + 1] = 'E';
  Put16At(file, kPeOffset + 4, 0x14C);  // i386
  Put16At(file, kPeOffset + 6, static_cast<uint16_t>(sections.size()));
  Put16At(file, kPeOffset + 20, 224);  // optional header size
  Put16At(file, kPeOffset + 22, 0x0102);
  Put16At(file, kOptionalOffset, 0x10B);
  Put32At(file, kOptionalOffset + 28, 0x400000);  // image base
  Put32At(file, kOptionalOffset + 32, kSectionAlignment);
  Put32At(file, kOptionalOffset + 36, kFileAlignment);
  Put32At(file, kOptionalOffset + 60, 0x400);  // size of headers
  Put16At(file, kOptionalOffset + 68, 2);      // GUI subsystem
  Put32At(file, kOptionalOffset + 92, 16);
  uint32_t address = kSectionAlignment;
  std::vector<std::pair<uint32_t, uint32_t>> placed;
  for (size_t i = 0; i < sections.size(); ++i) {
    const SmallSection& s = sections[i];
    const size_t header = kSectionTable + i * 40;
    const uint32_t raw_offset = static_cast<uint32_t>(file.size());
    const uint32_t raw_size = Align(static_cast<uint32_t>(s.data.size()), kFileAlignment);
    const uint32_t virtual_size = s.virtual_size ? s.virtual_size : static_cast<uint32_t>(s.data.size());
    for (size_t c = 0; c < s.name.size() && c < 8; ++c) file[header + c] = static_cast<uint8_t>(s.name[c]);
    Put32At(file, header + 8, virtual_size);
    Put32At(file, header + 12, address);
    Put32At(file, header + 16, raw_size);
    Put32At(file, header + 20, raw_offset);
    Put32At(file, header + 36, 0x40000040);
    file.insert(file.end(), s.data.begin(), s.data.end());
    file.resize(raw_offset + raw_size, 0);
    placed.emplace_back(address, virtual_size);
    address = Align(address + virtual_size, kSectionAlignment);
  }
  Put32At(file, kOptionalOffset + 56, address);  // size of image
  for (const auto& [index, section] : directories) {
    Put32At(file, kOptionalOffset + 96 + index * 8, placed[section].first);
    Put32At(file, kOptionalOffset + 96 + index * 8 + 4, placed[section].second);
  }
  return file;
}

// The checksum as the documentation describes it, kept apart from the tool's.
inline uint32_t ReferenceChecksum(const Bytes& file, size_t field = kOptionalOffset + 64) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < file.size(); i += 2) {
    if (i == field || i == field + 2) continue;
    sum += file[i] | file[i + 1] << 8;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  if (file.size() % 2) sum += file.back();
  sum = (sum & 0xFFFF) + (sum >> 16);
  return sum + static_cast<uint32_t>(file.size());
}

}  // namespace kvx::packager::testing
