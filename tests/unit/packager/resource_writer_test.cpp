// The packaging tool's resource writer on small program files whose layout the
// test wrote itself: a file without resources gets a section, a resource
// section followed by the relocations grows in place, and whatever the file
// held besides stays as it was.
#include "packager/resource_writer.h"

#include <gtest/gtest.h>

#include "tests/unit/packager/small_pe.h"

namespace kvx::packager {
namespace {

using testing::Get32At;
using testing::kOptionalOffset;
using testing::kSectionTable;
using testing::ReferenceChecksum;
using testing::SmallPe;
using testing::SmallSection;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A resource section at 0x2000, written by hand: RCDATA 5, language 0x409, "old!".
Bytes HandMadeTree() {
  Bytes tree(0x5C, 0);
  testing::Put16At(tree, 0x0E, 1);
  testing::Put32At(tree, 0x10, 10);
  testing::Put32At(tree, 0x14, 0x80000018);
  testing::Put16At(tree, 0x18 + 0x0E, 1);
  testing::Put32At(tree, 0x28, 5);
  testing::Put32At(tree, 0x2C, 0x80000030);
  testing::Put16At(tree, 0x30 + 0x0E, 1);
  testing::Put32At(tree, 0x40, 0x409);
  testing::Put32At(tree, 0x44, 0x48);
  testing::Put32At(tree, 0x48, 0x2000 + 0x58);
  testing::Put32At(tree, 0x4C, 4);
  tree[0x58] = 'o';
  tree[0x59] = 'l';
  tree[0x5A] = 'd';
  tree[0x5B] = '!';
  return tree;
}

Resource RcData(uint16_t id, Bytes data, uint16_t language = 0x409) {
  return {{resource_type::kRcData, {}}, {id, {}}, language, 0, std::move(data)};
}

Bytes SectionBytes(const Bytes& file, const Section& section, size_t size) {
  return Bytes(file.begin() + section.raw_offset, file.begin() + section.raw_offset + size);
}

TEST(ResourceWriterTest, AFileWithoutResourcesGetsAResourceSection) {
  const Bytes code = Text("code that must not move");
  const Bytes input = SmallPe({{".text", code}});
  const Bytes output = WriteResources(input, {RcData(17, Text("the definition"))});

  const PeLayout layout = ReadPeLayout(output);
  ASSERT_EQ(layout.sections.size(), 2u);
  EXPECT_EQ(SectionBytes(output, layout.sections[0], code.size()), code);
  EXPECT_EQ(layout.sections[0].raw_offset, 0x400u);
  const Section& added = layout.sections[1];
  EXPECT_EQ(added.name, ".rsrc");
  EXPECT_EQ(added.virtual_address, 0x2000u);
  EXPECT_EQ(added.raw_offset % testing::kFileAlignment, 0u);
  EXPECT_EQ(layout.directories[data_directory::kResource].address, 0x2000u);
  EXPECT_EQ(Get32At(output, kOptionalOffset + 56), 0x3000u) << "size of image";
  EXPECT_EQ(Get32At(output, kOptionalOffset + 64), ReferenceChecksum(output));

  const auto resources = ReadResources(output, layout);
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].type.id, 10);
  EXPECT_EQ(resources[0].name.id, 17);
  EXPECT_EQ(resources[0].language, 0x409);
  EXPECT_EQ(resources[0].data, Text("the definition"));
}

// The shape the project's own programs have: .rsrc, then .reloc last.
TEST(ResourceWriterTest, TheResourceSectionGrowsInPlaceAndTheRelocationsMoveBehindIt) {
  const Bytes code = Text("code"), relocations = Text("RELOCATIONS-0123");
  const Bytes input = SmallPe({{".text", code}, {".rsrc", HandMadeTree()}, {".reloc", relocations}},
                              {{data_directory::kResource, 1}, {data_directory::kBaseRelocation, 2}});
  auto resources = ReadResources(input, ReadPeLayout(input));
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].data, Text("old!"));
  PutResource(resources, RcData(17, Bytes(0x2345, 0xAB)));
  const Bytes output = WriteResources(input, resources);

  const PeLayout layout = ReadPeLayout(output);
  ASSERT_EQ(layout.sections.size(), 3u);
  const Section &resource = layout.sections[1], &moved = layout.sections[2];
  EXPECT_EQ(resource.virtual_address, 0x2000u);
  EXPECT_EQ(resource.raw_offset, ReadPeLayout(input).sections[1].raw_offset);
  EXPECT_GT(resource.virtual_size, 0x2345u);
  EXPECT_EQ(moved.name, ".reloc");
  EXPECT_EQ(moved.virtual_address, testing::Align(0x2000 + resource.virtual_size, 0x1000));
  EXPECT_GE(moved.raw_offset, resource.raw_offset + resource.raw_size);
  EXPECT_EQ(SectionBytes(output, moved, relocations.size()), relocations);
  EXPECT_EQ(layout.directories[data_directory::kBaseRelocation].address, moved.virtual_address);
  EXPECT_EQ(layout.directories[data_directory::kBaseRelocation].size, relocations.size());
  EXPECT_EQ(SectionBytes(output, layout.sections[0], code.size()), code);
  EXPECT_EQ(Get32At(output, kOptionalOffset + 56),
            testing::Align(moved.virtual_address + moved.virtual_size, 0x1000));
  EXPECT_EQ(Get32At(output, kOptionalOffset + 64), ReferenceChecksum(output));

  const auto read_back = ReadResources(output, layout);
  ASSERT_EQ(read_back.size(), 2u);
  EXPECT_EQ(read_back[0].data, Text("old!"));
  EXPECT_EQ(read_back[1].name.id, 17);
  EXPECT_EQ(read_back[1].data, Bytes(0x2345, 0xAB));
}

// Named types and names (the intermediary's "INTERMEDIARY"), several
// languages, replacements: the tree keeps the loader's order and every byte.
TEST(ResourceWriterTest, NamedAndNumberedResourcesComeBackInTheLoadersOrder) {
  const Bytes input = SmallPe({{".text", Text("code")}});
  std::vector<Resource> resources = {
      RcData(30, Text("tool")),
      {{0, u"INTERMEDIARY"}, {12, {}}, 0x409, 0, Text("intermediary")},
      RcData(17, Text("first")),
      {{resource_type::kRcData, {}}, {0, u"Alpha"}, 0x409, 0, Text("named")},
      RcData(17, Text("german"), 0x407),
  };
  PutResource(resources, RcData(17, Text("second")));
  const Bytes output = WriteResources(input, resources);
  const auto read_back = ReadResources(output, ReadPeLayout(output));
  std::vector<std::string> seen;
  for (const Resource& r : read_back) {
    const std::string type = r.type.text.empty() ? std::to_string(r.type.id) : "INTERMEDIARY";
    const std::string name = r.name.text.empty() ? std::to_string(r.name.id) : "Alpha";
    seen.push_back(type + "/" + name + "/" + std::to_string(r.language) + "=" +
                   std::string(r.data.begin(), r.data.end()));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"INTERMEDIARY/12/1033=intermediary", "10/Alpha/1033=named",
                                            "10/17/1031=german", "10/17/1033=second", "10/30/1033=tool"}));
}

// A signature no longer matches a changed file: it goes, and what lay after
// the image besides it (an appended archive) stays at the end.
TEST(ResourceWriterTest, TheSignatureGoesAndAppendedDataStays) {
  Bytes input = SmallPe({{".text", Text("code")}});
  const Bytes appended = Text("APPENDED-ARCHIVE");
  input.insert(input.end(), appended.begin(), appended.end());
  const uint32_t certificate_at = static_cast<uint32_t>(input.size());
  input.resize(input.size() + 0x40, 0x5A);
  testing::Put32At(input, kOptionalOffset + 96 + 4 * 8, certificate_at);
  testing::Put32At(input, kOptionalOffset + 96 + 4 * 8 + 4, 0x40);

  const Bytes output = WriteResources(input, {RcData(17, Text("d"))});
  EXPECT_EQ(Get32At(output, kOptionalOffset + 96 + 4 * 8), 0u);
  EXPECT_EQ(Get32At(output, kOptionalOffset + 96 + 4 * 8 + 4), 0u);
  ASSERT_GE(output.size(), appended.size());
  EXPECT_EQ(Bytes(output.end() - static_cast<ptrdiff_t>(appended.size()), output.end()), appended);
  EXPECT_EQ(Get32At(output, kOptionalOffset + 64), ReferenceChecksum(output));
}

// An empty resource's data lies where the next one's would begin; when it
// comes last and the tree fills its file alignment exactly (136 bytes of
// directories and entries for two resources, 376 of data), that place must
// still be inside the section for the file to read back.
TEST(ResourceWriterTest, AnEmptyResourceLastInAFullTreeReadsBack) {
  const Bytes output = WriteResources(SmallPe({{".text", Text("code")}}),
                                      {RcData(17, Bytes(376, 0x41)), RcData(30, {})});
  const PeLayout layout = ReadPeLayout(output);
  const auto resources = ReadResources(output, layout);
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].name.id, 17);
  EXPECT_EQ(resources[0].data, Bytes(376, 0x41));
  EXPECT_EQ(resources[1].name.id, 30);
  EXPECT_TRUE(resources[1].data.empty());
}

// A certificate entry that claims part of the image is no signature kvxpack can
// cut off: the entry goes, the headers and the code stay whole.
TEST(ResourceWriterTest, ASignatureEntryInsideTheImageCutsNothing) {
  const Bytes code = Text("code that must not move");
  const Bytes plain = SmallPe({{".text", code}});
  const uint32_t file_size = static_cast<uint32_t>(plain.size());  // 0x600
  struct Case {
    const char* name;
    uint32_t address;
  };
  const Case cases[] = {{"the whole file, from offset 0", 0},
                        {"from inside the headers", 0x100},
                        {"from the start of the code", 0x400}};
  for (const Case& c : cases) {
    Bytes input = plain;
    testing::Put32At(input, kOptionalOffset + 96 + 4 * 8, c.address);
    testing::Put32At(input, kOptionalOffset + 96 + 4 * 8 + 4, file_size - c.address);

    const Bytes output = WriteResources(input, {RcData(17, Text("d"))});
    EXPECT_EQ(Get32At(output, kOptionalOffset + 96 + 4 * 8), 0u) << c.name;
    EXPECT_EQ(Get32At(output, kOptionalOffset + 96 + 4 * 8 + 4), 0u) << c.name;
    const PeLayout layout = ReadPeLayout(output);
    ASSERT_EQ(layout.sections.size(), 2u) << c.name;
    EXPECT_EQ(layout.sections[0].raw_offset, 0x400u) << c.name;
    EXPECT_EQ(SectionBytes(output, layout.sections[0], code.size()), code) << c.name;
    const auto resources = ReadResources(output, layout);
    ASSERT_EQ(resources.size(), 1u) << c.name;
    EXPECT_EQ(resources[0].data, Text("d")) << c.name;
  }
}

// Damaged or hostile files end with a clear error, never a crash or a hang.
TEST(ResourceWriterTest, DamagedFilesAreRefusedWithAReason) {
  const Bytes good = SmallPe({{".text", Text("code")}, {".rsrc", HandMadeTree()}},
                             {{data_directory::kResource, 1}});
  struct Case {
    const char* name;
    Bytes file;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"not a program", Text("just some text, long enough to look like a header..........")});
  Bytes truncated = good;
  truncated.resize(0x500);
  cases.push_back({"truncated inside a section", truncated});
  Bytes far_header = good;
  testing::Put32At(far_header, 0x3C, 0xFFFFFFF0);
  cases.push_back({"PE header beyond the file", far_header});
  Bytes many = good;
  testing::Put16At(many, testing::kPeOffset + 6, 0xFFFF);
  cases.push_back({"section count beyond the table", many});
  const size_t tree = ReadPeLayout(good).sections[1].raw_offset;
  Bytes loop = good;
  testing::Put32At(loop, tree + 0x2C, 0x80000000);  // the type's name entry points at the root
  cases.push_back({"tree loops back to its root", loop});
  Bytes outside = good;
  testing::Put32At(outside, tree + 0x48, 0x7FFF0000);
  cases.push_back({"data beyond every section", outside});
  Bytes huge = good;
  testing::Put32At(huge, tree + 0x4C, 0xFFFFFFF0);
  cases.push_back({"data larger than the file", huge});
  // Files no Windows loader maps; rewriting them put the resources where no
  // reader finds them, cut into the headers or into another section.
  const auto section_field = [](size_t section, size_t field) { return kSectionTable + section * 40 + field; };
  Bytes at_zero = good;
  testing::Put32At(at_zero, section_field(0, 12), 0);
  testing::Put32At(at_zero, section_field(1, 12), 0);
  testing::Put32At(at_zero, kOptionalOffset + 96 + data_directory::kResource * 8, 0x1000);
  cases.push_back({"sections at address 0, over the headers", at_zero});
  Bytes backwards = good;
  testing::Put32At(backwards, section_field(0, 12), 0x3000);
  cases.push_back({"sections out of order in memory", backwards});
  Bytes in_headers = good;
  testing::Put32At(in_headers, section_field(1, 20), 0x100);
  cases.push_back({"section data inside the headers", in_headers});
  Bytes shared = good;
  testing::Put32At(shared, section_field(0, 16), 0x400);  // .text's data runs into .rsrc's
  cases.push_back({"two sections share file data", shared});
  Bytes long_headers = good;
  testing::Put32At(long_headers, kOptionalOffset + 60, 0x7FFFFFFF);
  cases.push_back({"headers' stated size beyond the file", long_headers});
  Bytes top = good;
  testing::Put32At(top, section_field(1, 12), 0xFFFFF000);
  testing::Put32At(top, kOptionalOffset + 96 + data_directory::kResource * 8, 0xFFFFF000);
  cases.push_back({"a section at the top of the address space", top});
  for (const Case& c : cases) {
    EXPECT_THROW(
        {
          const PeLayout layout = ReadPeLayout(c.file);
          ReadResources(c.file, layout);
          WriteResources(c.file, {RcData(17, Text("d"))});
        },
        PeError)
        << c.name;
  }
}

// Windows maps a section only after the headers, also the first one.
TEST(ResourceWriterTest, AFileWithoutSectionsGetsItsResourcesAfterTheHeaders) {
  const Bytes output = WriteResources(SmallPe({}), {RcData(17, Text("d"))});
  const PeLayout layout = ReadPeLayout(output);
  ASSERT_EQ(layout.sections.size(), 1u);
  EXPECT_EQ(layout.sections[0].virtual_address, 0x1000u);
  const auto resources = ReadResources(output, layout);
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].data, Text("d"));
}

// A section without data in the file may give any file offset: moving the
// relocations behind the grown resources must not read from there.
TEST(ResourceWriterTest, RelocationsWithoutFileDataMoveWithoutReadingAnyData) {
  Bytes input = SmallPe({{".text", Text("code")}, {".rsrc", HandMadeTree()}, {".reloc", {}, 0x10}},
                        {{data_directory::kResource, 1}, {data_directory::kBaseRelocation, 2}});
  testing::Put32At(input, kSectionTable + 2 * 40 + 20, 0xFFFFFF00);
  const Bytes output = WriteResources(input, {RcData(17, Bytes(0x2F00, 1))});
  const PeLayout layout = ReadPeLayout(output);
  ASSERT_EQ(layout.sections.size(), 3u);
  EXPECT_EQ(layout.sections[2].raw_size, 0u);
  EXPECT_EQ(layout.sections[2].virtual_address, 0x5000u) << "the page after 0x2F58 bytes of tree from 0x2000";
  EXPECT_EQ(ReadResources(output, layout).size(), 1u);
}

// Directory entries pointing at the same directory in each of three
// levels would multiply; the reader stops at a fixed number of entries.
TEST(ResourceWriterTest, ATreeThatMultipliesIsRefused) {
  const uint16_t fan = 300;
  const size_t level1 = 16 + fan * 8, level2 = level1 + 16 + fan * 8, data = level2 + 16 + fan * 8;
  Bytes tree(data + 16, 0);
  const auto directory = [&](size_t at, uint32_t target) {
    testing::Put16At(tree, at + 0x0E, fan);
    for (uint16_t i = 0; i < fan; ++i) {
      testing::Put32At(tree, at + 16 + i * 8, i);
      testing::Put32At(tree, at + 16 + i * 8 + 4, target);
    }
  };
  directory(0, 0x80000000 | static_cast<uint32_t>(level1));
  directory(level1, 0x80000000 | static_cast<uint32_t>(level2));
  directory(level2, static_cast<uint32_t>(data));
  testing::Put32At(tree, data, 0x2000);  // zero-sized data: only the count can stop it
  const Bytes file = SmallPe({{".text", Text("code")}, {".rsrc", tree}}, {{data_directory::kResource, 1}});
  EXPECT_THROW(ReadResources(file, ReadPeLayout(file)), PeError);
}

}  // namespace
}  // namespace kvx::packager
