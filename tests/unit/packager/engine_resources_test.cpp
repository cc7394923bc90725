// The resource writer on the project's own Setup.exe, when the Windows build
// is there to read: the definition and a version resource go in, every other
// resource and every byte of code and data stays as the linker wrote it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "packager/resource_writer.h"
#include "packager/version_info.h"
#include "tests/unit/packager/small_pe.h"

#ifdef KVX_TEST_ENGINE
namespace kvx::packager {
namespace {

// Reads the whole file as bytes; if it cannot be opened the result is empty, which the size check
// in the test then reports along with the path.
Bytes ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares type, name, language and data; the remaining field of Resource plays no part in the
// match.
bool SameResource(const Resource& a, const Resource& b) {
  return a.type == b.type && a.name == b.name && a.language == b.language && a.data == b.data;
}

TEST(EngineResourcesTest, TheDefinitionGoesIntoTheEngineAndNothingElseChanges) {
  const Bytes engine = ReadAll(KVX_TEST_ENGINE);
  ASSERT_GT(engine.size(), 100000u) << KVX_TEST_ENGINE;
  const PeLayout before = ReadPeLayout(engine);
  const auto original = ReadResources(engine, before);
  ASSERT_FALSE(original.empty());

  auto resources = original;
  const Bytes definition(5000, 'd');
  PutResource(resources, {{resource_type::kRcData, {}}, {17, {}}, 0x409, 0, definition});
  const Bytes output = WriteResources(engine, resources);

  const PeLayout after = ReadPeLayout(output);
  ASSERT_EQ(after.sections.size(), before.sections.size());
  for (size_t i = 0; i < before.sections.size(); ++i) {
    const Section &old_section = before.sections[i], &new_section = after.sections[i];
    EXPECT_EQ(new_section.name, old_section.name);
    // The resource section may grow and the relocations may move, so for those two, and for
    // sections with no file data, only the name is checked.
    if (old_section.name == ".rsrc" || old_section.name == ".reloc" || old_section.raw_size == 0) continue;
    EXPECT_EQ(new_section.virtual_address, old_section.virtual_address) << old_section.name;
    // The old bytes are looked for at the new section's file offset, so a section may move within
    // the file but its content may not change.
    EXPECT_TRUE(std::equal(engine.begin() + old_section.raw_offset,
                           engine.begin() + old_section.raw_offset + old_section.raw_size,
                           output.begin() + new_section.raw_offset))
        << old_section.name << " changed";
  }
  const auto read_back = ReadResources(output, after);
  // PutResource replaces an entry with the same type, name and language, as the named-resources
  // test shows, so this count holds only if the engine had no RCDATA 17 in language 0x409 before.
  ASSERT_EQ(read_back.size(), original.size() + 1);
  for (const Resource& resource : original) {
    EXPECT_TRUE(std::any_of(read_back.begin(), read_back.end(),
                            [&](const Resource& r) { return SameResource(r, resource); }))
        << "resource " << resource.type.id << "/" << resource.name.id << " lost or changed";
  }
  // The checksum the writer stores must equal the one computed independently over the whole
  // output.
  EXPECT_EQ(testing::Get32At(output, after.ChecksumOffset()), testing::ReferenceChecksum(output, after.ChecksumOffset()));
}

}  // namespace
}  // namespace kvx::packager
#endif
