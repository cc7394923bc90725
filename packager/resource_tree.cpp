/*
 * Converts between a PE resource section's three-level tree (type, name, language) and a flat list
 * of Resource values whose data is copied out. TreeReader walks down from the resource data
 * directory's RVA and turns root-relative offsets into file offsets through PeLayout. It bounds
 * both visits and total claimed data, so a looping or oversized tree throws PeError. TreeWriter
 * sorts the list and plans every directory, data entry and name offset in one pass. It then writes
 * the directories into a zeroed prefix and appends each leaf's data, giving bytes meant to sit at
 * the given RVA. PutResource replaces an entry with the same type, name and language rather than
 * adding a second.
 */
#include "packager/resource_tree.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace kvx::packager {
namespace {

// The same high bit means different things by field: in an entry's first word it marks an offset
// to a name string, and in its second it marks a subdirectory rather than a data entry.
constexpr uint32_t kSubdirectory = 0x80000000u, kNamed = 0x80000000u;
// These are the byte sizes of a directory header, of each entry after it, and of a data entry
// (RVA, size, code page, reserved).
constexpr size_t kDirectorySize = 16, kEntrySize = 8, kDataEntrySize = 16;
// Far beyond any real program's resources; a tree whose entries all point at
// the same few directories would otherwise multiply without end.
constexpr size_t kMostVisits = 1 << 16;

// Only ASCII letters are folded, so names that differ in the case of other letters still compare
// unequal.
std::u16string Upper(const std::u16string& text) {
  std::u16string upper = text;
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return upper;
}

// Walks the tree once, copying each leaf's data; sizes are checked against the
// file before anything is read or allocated.
class TreeReader {
 public:
  TreeReader(const Bytes& file, const PeLayout& layout, uint32_t root_rva)
      : file_(file), layout_(layout), root_(root_rva) {}

  std::vector<Resource> Read() {
    ReadDirectory(0, 0, Resource{});
    return std::move(resources_);
  }

 private:
  // Offsets inside the tree are relative to the root RVA, and the overflow test comes before the
  // addition so root_ + offset cannot wrap.
  size_t At(uint32_t offset, uint32_t size) const {
    if (offset > UINT32_MAX - root_) throw PeError("a resource offset overflows");
    return layout_.FileOffsetOf(root_ + offset, size);
  }

  // Without the high bit, the field is a numeric id that must fit in 16 bits. With it, the rest is
  // a root-relative offset to a 16-bit length followed by that many UTF-16 units. The whole string
  // is checked to lie in section data before any unit is read.
  ResourceKey Key(uint32_t field) const {
    if ((field & kNamed) == 0) {
      if (field > 0xFFFF) throw PeError("a resource number is out of range");
      return {static_cast<uint16_t>(field), {}};
    }
    const uint32_t offset = field & ~kNamed;
    const size_t at = At(offset, 2);
    const uint16_t length = Read16(file_, at);
    const size_t text_at = At(offset + 2, uint32_t{length} * 2);
    ResourceKey key;
    for (size_t i = 0; i < length; ++i) key.text += static_cast<char16_t>(Read16(file_, text_at + 2 * i));
    if (key.text.empty()) throw PeError("a resource has an empty name");
    return key;
  }

  void ReadDirectory(uint32_t offset, int level, const Resource& path) {
    Visit();
    const size_t at = At(offset, kDirectorySize);
    // The named and numbered counts are summed, giving at most 131070 entries, and times 8 that
    // still fits in 32 bits.
    const uint32_t count = uint32_t{Read16(file_, at + 12)} + Read16(file_, at + 14);
    const size_t entries = At(offset + kDirectorySize, count * kEntrySize);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t name = Read32(file_, entries + i * kEntrySize);
      const uint32_t target = Read32(file_, entries + i * kEntrySize + 4);
      // Each entry starts from a copy of the path so far, so siblings never see each other's keys.
      Resource leaf = path;
      if (level == 0) leaf.type = Key(name);
      if (level == 1) leaf.name = Key(name);
      // Only the low 16 bits of the name field are kept as the language.
      if (level == 2) leaf.language = static_cast<uint16_t>(name);
      const bool subdirectory = (target & kSubdirectory) != 0;
      // Exactly three levels: a deeper or shallower tree (or a loop) is not one
      // the loader would read.
      if (subdirectory != (level < 2)) throw PeError("the resource tree is not three levels deep");
      if (subdirectory) {
        ReadDirectory(target & ~kSubdirectory, level + 1, leaf);
      } else {
        ReadData(target, std::move(leaf));
      }
    }
  }

  // Directories and data entries are counted together, so a tree stops after 65536 visits even
  // when entries keep pointing at the same directories.
  void Visit() {
    if (++visits_ > kMostVisits) throw PeError("the resource tree has too many entries");
  }

  void ReadData(uint32_t offset, Resource leaf) {
    Visit();
    const size_t at = At(offset, kDataEntrySize);
    // The data entry's RVA is image-relative, not root-relative, so it goes through FileOffsetOf
    // directly instead of At.
    const uint32_t rva = Read32(file_, at), size = Read32(file_, at + 4);
    leaf.code_page = Read32(file_, at + 8);
    // Entries may share data, but never claim more in total than the file holds.
    total_ += size;
    // This running total in 64 bits bounds what the copies below can allocate to the file's size.
    if (total_ > file_.size()) throw PeError("the resources claim more data than the file holds");
    const size_t data = layout_.FileOffsetOf(rva, size);
    leaf.data.assign(file_.begin() + static_cast<ptrdiff_t>(data),
                     file_.begin() + static_cast<ptrdiff_t>(data + size));
    // Resources come out in tree order, depth first.
    resources_.push_back(std::move(leaf));
  }

  const Bytes& file_;
  const PeLayout& layout_;
  uint32_t root_;
  uint64_t total_ = 0;
  size_t visits_ = 0;
  std::vector<Resource> resources_;
};

// The tree's layout: directories breadth first, then the data entries, then
// the names, then the data itself, each piece where the loader expects it.
class TreeWriter {
 public:
  // The stable sort orders by type, name, then language number, using ResourceKey's operator<;
  // Plan relies on resources sharing a type and name being adjacent.
  TreeWriter(std::vector<Resource> resources, uint32_t rva) : rva_(rva) {
    std::stable_sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
      return std::tie(a.type, a.name, a.language) < std::tie(b.type, b.name, b.language);
    });
    resources_ = std::move(resources);
  }

  Bytes Write() {
    Plan();
    // Directories, data entries and names all lie below data_start_, so they are written into this
    // zero-filled prefix, and leaf data is appended after it.
    out_.assign(data_start_, 0);
    WriteDirectories();
    for (size_t i = 0; i < resources_.size(); ++i) WriteLeaf(i);
    // Empty resources last point where the tree ends; readers look for data
    // only inside the section, so the tree carries a little padding there.
    if (!resources_.empty() && resources_.back().data.empty()) out_.resize(out_.size() + 8, 0);
    return std::move(out_);
  }

 private:
  // A Group is a run of adjacent sorted resources sharing a key: for a type, first and count index
  // names_, and for a name they index resources_.
  struct Group {
    ResourceKey key;
    size_t first = 0, count = 0;  // into resources_ (leaves) or the next level's groups
  };

  void Plan() {
    for (size_t i = 0; i < resources_.size(); ++i) {
      const Resource& r = resources_[i];
      if (types_.empty() || !(types_.back().key == r.type)) types_.push_back({r.type, names_.size(), 0});
      // A count of 0 means the type group was just opened, so a name group starts even when its
      // key equals the previous type's last name. For example, sorted (type 3, name 1) twice with
      // two languages, then (6, 1), yields types 3{0,1} and 6{1,1} and names 1{0,2} and 1{2,1}.
      if (types_.back().count == 0 || !(names_.back().key == r.name)) {
        names_.push_back({r.name, i, 0});
        ++types_.back().count;
      }
      ++names_.back().count;
    }
    // The root directory sits at 0 with one entry per type, followed by the type directories and
    // then the name directories in group order. In the example above the root takes 16 + 2 * 8 =
    // 32 bytes, the type directories sit at 32 and 56, the name directories at 80 and 112, and the
    // data entries at 136.
    size_t offset = kDirectorySize + types_.size() * kEntrySize;
    for (const Group& type : types_) {
      type_dirs_.push_back(offset);
      offset += kDirectorySize + type.count * kEntrySize;
    }
    for (const Group& name : names_) {
      name_dirs_.push_back(offset);
      offset += kDirectorySize + name.count * kEntrySize;
    }
    data_entries_ = offset;
    offset += resources_.size() * kDataEntrySize;
    for (const Group* group : AllGroups()) {
      if (group->key.text.empty()) continue;
      // When several groups share a text, the text ends up at the last slot reserved for it;
      // WriteName writes it only there, and the earlier slots stay zero.
      name_offsets_[group->key.text] = offset;
      // Each name is a 16-bit length plus two bytes per unit, with no terminator.
      offset += 2 + group->key.text.size() * 2;
    }
    // Leaf data starts on an 8-byte boundary.
    data_start_ = AlignUp(static_cast<uint32_t>(offset), 8);
  }

  // These pointers point into types_ and names_ and stay valid only while those vectors are
  // unchanged.
  std::vector<const Group*> AllGroups() const {
    std::vector<const Group*> all;
    for (const Group& g : types_) all.push_back(&g);
    for (const Group& g : names_) all.push_back(&g);
    return all;
  }

  void WriteDirectories() {
    WriteDirectory(0, types_.size(), [&](size_t i) { return Entry{types_[i].key, type_dirs_[i], true}; });
    size_t name = 0;
    for (size_t t = 0; t < types_.size(); ++t) {
      // name advances through names_ by each type's count, matching types_[t].first because each
      // type's names are contiguous.
      const size_t first = name;
      WriteDirectory(type_dirs_[t], types_[t].count,
                     [&](size_t i) { return Entry{names_[first + i].key, name_dirs_[first + i], true}; });
      name += types_[t].count;
    }
    for (size_t n = 0; n < names_.size(); ++n) {
      const size_t first = names_[n].first;
      WriteDirectory(name_dirs_[n], names_[n].count, [&](size_t i) {
        // Language leaves point at data entries, which are laid out in resources_ order.
        return Entry{{resources_[first + i].language, {}}, data_entries_ + (first + i) * kDataEntrySize, false};
      });
    }
  }

  struct Entry {
    ResourceKey key;
    size_t target;
    bool subdirectory;
  };

  template <typename EntryOf>
  void WriteDirectory(size_t at, size_t count, EntryOf entry_of) {
    uint16_t named = 0;
    for (size_t i = 0; i < count; ++i)
      if (!entry_of(i).key.text.empty()) ++named;
    Write16(out_, at + 12, named);
    Write16(out_, at + 14, static_cast<uint16_t>(count - named));
    for (size_t i = 0; i < count; ++i) {
      const Entry entry = entry_of(i);
      const size_t slot = at + kDirectorySize + i * kEntrySize;
      const bool is_named = !entry.key.text.empty();
      if (is_named) WriteName(entry.key.text);
      // Name and subdirectory offsets are relative to the section start, matching the
      // root-relative offsets TreeReader follows.
      Write32(out_, slot, is_named ? kNamed | static_cast<uint32_t>(name_offsets_.at(entry.key.text))
                                   : entry.key.id);
      Write32(out_, slot + 4, static_cast<uint32_t>(entry.target) | (entry.subdirectory ? kSubdirectory : 0));
    }
  }

  void WriteName(const std::u16string& text) {
    const size_t at = name_offsets_.at(text);
    Write16(out_, at, static_cast<uint16_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) Write16(out_, at + 2 + 2 * i, text[i]);
  }

  // Each leaf's data is appended in sorted order and padded to 8 bytes. Its data entry holds an
  // image RVA (rva_ plus the offset within the section), not a section offset.
  void WriteLeaf(size_t i) {
    const Resource& r = resources_[i];
    const size_t at = out_.size();
    out_.insert(out_.end(), r.data.begin(), r.data.end());
    out_.resize(AlignUp(static_cast<uint32_t>(out_.size()), 8), 0);
    const size_t entry = data_entries_ + i * kDataEntrySize;
    Write32(out_, entry, rva_ + static_cast<uint32_t>(at));
    Write32(out_, entry + 4, static_cast<uint32_t>(r.data.size()));
    Write32(out_, entry + 8, r.code_page);
  }

  uint32_t rva_;
  std::vector<Resource> resources_;
  std::vector<Group> types_, names_;
  std::vector<size_t> type_dirs_, name_dirs_;
  std::map<std::u16string, size_t> name_offsets_;
  size_t data_entries_ = 0;
  uint32_t data_start_ = 0;
  Bytes out_;
};

}  // namespace

bool operator<(const ResourceKey& a, const ResourceKey& b) {
  // Named entries come before numbered ones, as the loader's search expects.
  if (a.text.empty() != b.text.empty()) return !a.text.empty();
  // Names compare by ASCII-uppercased text, so names differing only in ASCII case are equivalent,
  // while ids compare numerically.
  if (!a.text.empty()) return Upper(a.text) < Upper(b.text);
  return a.id < b.id;
}

std::vector<Resource> ReadResources(const Bytes& file, const PeLayout& layout) {
  // A directory table too short to hold the resource slot, or a zero address in it, yields an
  // empty list rather than an error.
  if (layout.directories.size() <= data_directory::kResource) return {};
  const DataDirectory& directory = layout.directories[data_directory::kResource];
  if (directory.address == 0) return {};
  return TreeReader(file, layout, directory.address).Read();
}

// The bytes are only correct when placed at rva, because data entries hold absolute RVAs.
Bytes BuildResourceSection(std::vector<Resource> resources, uint32_t rva) {
  return TreeWriter(std::move(resources), rva).Write();
}

// The search is linear: an exact match on type, name and language is overwritten in place and
// keeps its position, and otherwise the resource is appended.
void PutResource(std::vector<Resource>& resources, Resource resource) {
  for (Resource& existing : resources) {
    if (existing.type == resource.type && existing.name == resource.name &&
        existing.language == resource.language) {
      existing = std::move(resource);
      return;
    }
  }
  resources.push_back(std::move(resource));
}

}  // namespace kvx::packager
