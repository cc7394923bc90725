/*
 * Rewrites a PE file so that it carries a given list of resources. Rewrite copies the input and
 * drops any signature entry. It then saves the bytes past the image end (the overlay) and takes
 * one of two paths. It rebuilds the existing resource section at its own file offset, moving the
 * relocation sections that follow it up behind it. Otherwise it cuts the file at the image end and
 * appends a new .rsrc section. The overlay goes back after the new data, and SizeOfImage and the
 * checksum are written last, because both depend on every section's final place.
 */
#include "packager/resource_writer.h"

#include <algorithm>

namespace kvx::packager {
namespace {

constexpr size_t kSectionHeaderSize = 40;
constexpr uint32_t kResourceCharacteristics = 0x40000040;  // initialized data, readable

// End of a section's file data, or 0 when it has none; the size_t sum cannot wrap at 32 bits.
size_t RawEnd(const Section& section) {
  return section.raw_size == 0 ? 0 : size_t{section.raw_offset} + section.raw_size;
}

// The signature covers the file as it was; it sits at the end of the file,
// after the image. An entry that claims part of the image is no signature to
// cut off: only the entry goes, and the headers and sections stay whole.
void DropSignature(Bytes& file, PeLayout& layout) {
  // A header with too few directory entries has no security slot to clear.
  if (layout.directories.size() <= data_directory::kSecurity) return;
  DataDirectory& security = layout.directories[data_directory::kSecurity];
  if (security.address == 0 && security.size == 0) return;
  // Bytes are cut only when the entry reaches exactly the file end and starts at or past the image
  // end; e.g. image end 0x5000 and entry {0x5200, 0x800} in a 0x5A00-byte file trims the file to
  // 0x5200.
  const bool ends_the_file = uint64_t{security.address} + security.size == file.size();
  if (ends_the_file && security.address >= ImageEnd(layout)) file.resize(security.address);
  // The entry is cleared both in the layout and in the header, whether or not bytes were cut.
  security = {};
  const size_t at = layout.DirectoryOffset(data_directory::kSecurity);
  Write32(file, at, 0);
  Write32(file, at + 4, 0);
}

void WriteSectionHeader(Bytes& file, const Section& section) {
  const size_t at = section.header_offset;
  // Names shorter than eight bytes are zero-padded; longer ones are cut at eight.
  for (size_t i = 0; i < 8; ++i) file[at + i] = i < section.name.size() ? section.name[i] : 0;
  Write32(file, at + 8, section.virtual_size);
  Write32(file, at + 12, section.virtual_address);
  Write32(file, at + 16, section.raw_size);
  Write32(file, at + 20, section.raw_offset);
  // Relocation and line-number pointers and counts (bytes 24 to 35) are zeroed.
  for (size_t i = 24; i < 36; ++i) file[at + i] = 0;
  Write32(file, at + 36, section.characteristics);
}

void SetDirectory(Bytes& file, PeLayout& layout, size_t index, DataDirectory value) {
  // A directory table that ends before index has no slot to write, so the call throws.
  if (layout.directories.size() <= index) throw PeError("the file has no room for a resource directory");
  layout.directories[index] = value;
  Write32(file, layout.DirectoryOffset(index), value.address);
  Write32(file, layout.DirectoryOffset(index) + 4, value.size);
}

class SectionRewriter {
 public:
  SectionRewriter(const Bytes& input, const std::vector<Resource>& resources)
      : input_(input), layout_(ReadPeLayout(input)), resources_(resources) {}

  Bytes Rewrite() {
    file_ = input_;
    DropSignature(file_, layout_);
    // The overlay is what lies past the image end once the signature is cut; min keeps a file
    // shorter than its image from forming an iterator past its end.
    const size_t image_end = static_cast<size_t>(ImageEnd(layout_));
    const Bytes overlay(file_.begin() + static_cast<ptrdiff_t>(std::min(image_end, file_.size())), file_.end());
    Section* resource = ResourceSection();
    // In the other branch, the old resource bytes stay in the file but the directory no longer
    // points to them.
    if (resource != nullptr && OnlyRelocationsFollow(*resource)) {
      ReplaceInPlace(*resource);
    } else {
      file_.resize(image_end);
      AddSection();
    }
    // The overlay keeps its content but not its offset.
    file_.insert(file_.end(), overlay.begin(), overlay.end());
    FinishHeaders();
    return std::move(file_);
  }

 private:
  // Matches only a section that starts exactly at the directory's address; a directory starting
  // inside a section sends Rewrite to AddSection.
  Section* ResourceSection() {
    if (layout_.directories.size() <= data_directory::kResource) return nullptr;
    const uint32_t address = layout_.directories[data_directory::kResource].address;
    if (address == 0) return nullptr;
    for (Section& section : layout_.sections)
      if (section.virtual_address == address) return &section;
    return nullptr;
  }

  // A section holds the relocations when the whole base-relocation directory lies inside its
  // virtual range.
  bool IsRelocations(const Section& section) const {
    if (layout_.directories.size() <= data_directory::kBaseRelocation) return false;
    const DataDirectory& relocations = layout_.directories[data_directory::kBaseRelocation];
    return relocations.size != 0 && relocations.address >= section.virtual_address &&
           uint64_t{relocations.address} + relocations.size <=
               uint64_t{section.virtual_address} + section.virtual_size;
  }

  // The resource section can grow in place when everything after it, in memory
  // and in the file, is the relocation table, which may move anywhere.
  bool OnlyRelocationsFollow(const Section& resource) {
    for (Section& section : layout_.sections) {
      if (&section == &resource) continue;
      // A section follows when it starts later in memory or its file data starts later; it must
      // then be the relocations and must not lie earlier in the file.
      const bool after = section.virtual_address > resource.virtual_address ||
                         (section.raw_size != 0 && section.raw_offset > resource.raw_offset);
      if (!after) continue;
      if (!IsRelocations(section) || section.raw_offset < resource.raw_offset) return false;
      moved_.push_back(&section);
    }
    return true;
  }

  Bytes Padded(Bytes bytes) const {
    // E.g. 0x1234 bytes with a file alignment of 0x200 become 0x1400.
    bytes.resize(AlignUp(static_cast<uint32_t>(bytes.size()), layout_.file_alignment), 0);
    return bytes;
  }

  void ReplaceInPlace(Section& resource) {
    std::vector<Bytes> moved_data;
    for (const Section* section : moved_) {
      // A section without data in the file may name any offset.
      if (section->raw_size == 0) moved_data.emplace_back();
      else moved_data.emplace_back(input_.begin() + section->raw_offset, input_.begin() + RawEnd(*section));
    }
    const Bytes tree = BuildResourceSection(resources_, resource.virtual_address);
    // Truncating here discards the old resource and relocation bytes, which is why moved_data was
    // copied from input_ beforehand.
    file_.resize(resource.raw_offset);
    Append(resource, tree);
    // E.g. a resource section at 0x8000 with 0x1234 bytes and alignment 0x1000 puts the
    // relocations at 0xA000.
    uint32_t next = AlignUp(resource.virtual_address + resource.virtual_size, layout_.section_alignment);
    for (size_t i = 0; i < moved_.size(); ++i) {
      Section& section = *moved_[i];
      const uint32_t shift = next - section.virtual_address;
      DataDirectory relocations = layout_.directories[data_directory::kBaseRelocation];
      // The directory moves by the section's shift, keeping its place inside it; the unsigned sum
      // wraps, so a move down also works.
      relocations.address += shift;
      SetDirectory(file_, layout_, data_directory::kBaseRelocation, relocations);
      section.virtual_address = next;
      // The moved section keeps its old virtual size even though its file data is padded again.
      Append(section, moved_data[i], section.virtual_size);
      next = AlignUp(next + section.virtual_size, layout_.section_alignment);
    }
    SetDirectory(file_, layout_, data_directory::kResource,
                 {resource.virtual_address, static_cast<uint32_t>(tree.size())});
  }

  // Data goes at file_'s current end, taken as the raw offset as is; AddSection aligns file_
  // first, and each earlier Append leaves it aligned.
  void Append(Section& section, const Bytes& data, uint32_t virtual_size = 0) {
    const Bytes padded = Padded(data);
    section.raw_offset = static_cast<uint32_t>(file_.size());
    section.raw_size = static_cast<uint32_t>(padded.size());
    section.virtual_size = virtual_size != 0 ? virtual_size : static_cast<uint32_t>(data.size());
    // The extra section alignment leaves room for the rounded-up end that FinishHeaders computes.
    if (uint64_t{section.virtual_address} + section.virtual_size + layout_.section_alignment > UINT32_MAX)
      throw PeError("no room in the 32-bit address space for the resources");
    file_.insert(file_.end(), padded.begin(), padded.end());
    WriteSectionHeader(file_, section);
  }

  void AddSection() {
    const size_t header = layout_.SectionTableEnd();
    size_t first_data = layout_.size_of_headers;
    for (const Section& section : layout_.sections)
      if (section.raw_size != 0) first_data = std::min<size_t>(first_data, section.raw_offset);
    // The new header must end before the first section's file data, or before the header size when
    // no section has any.
    if (header + kSectionHeaderSize > first_data)
      throw PeError("no room in the file's headers for another section");
    // After the headers in memory too, also in a file without sections.
    uint32_t end = layout_.size_of_headers;
    for (const Section& section : layout_.sections)
      end = std::max(end, section.virtual_address + std::max(section.virtual_size, section.raw_size));
    Section added;
    added.name = ".rsrc";
    added.virtual_address = AlignUp(end, layout_.section_alignment);
    added.characteristics = kResourceCharacteristics;
    added.header_offset = header;
    file_.resize(AlignUp(static_cast<uint32_t>(file_.size()), layout_.file_alignment), 0);
    const Bytes tree = BuildResourceSection(resources_, added.virtual_address);
    Append(added, tree);
    layout_.sections.push_back(added);
    // NumberOfSections sits two bytes into the COFF header.
    Write16(file_, layout_.coff_offset + 2, static_cast<uint16_t>(layout_.sections.size()));
    SetDirectory(file_, layout_, data_directory::kResource,
                 {added.virtual_address, static_cast<uint32_t>(tree.size())});
  }

  void FinishHeaders() {
    uint32_t image = 0;
    for (const Section& section : layout_.sections)
      image = std::max(image, AlignUp(section.virtual_address + section.virtual_size, layout_.section_alignment));
    Write32(file_, layout_.SizeOfImageOffset(), image);
    // The checksum goes last, over the finished bytes.
    Write32(file_, layout_.ChecksumOffset(), PeChecksum(file_, layout_.ChecksumOffset()));
  }

  // input_ and resources_ are references, so the caller's objects must outlive the rewriter;
  // moved_ points into layout_.sections.
  const Bytes& input_;
  PeLayout layout_;
  const std::vector<Resource>& resources_;
  std::vector<Section*> moved_;
  Bytes file_;
};

}  // namespace

Bytes WriteResources(const Bytes& file, const std::vector<Resource>& resources) {
  return SectionRewriter(file, resources).Rewrite();
}

}  // namespace kvx::packager
