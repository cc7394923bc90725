// kvxpack build on a small engine of the test's own: the distribution folder,
// the definition carried as resource 17 in its container, the product's
// version strings, and the files the payload must not bring along.
#include "packager/build_distribution.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "definition/definition_container.h"
#include "packager/engine_image.h"
#include "packager/resource_tree.h"
#include "packager/version_info.h"
#include "tests/unit/packager/small_pe.h"

namespace kvx::packager {
namespace {
namespace fs = std::filesystem;

Bytes Utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Utf16WithMark(const std::u16string& text) {
  Bytes bytes = {0xFF, 0xFE};
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

void Write(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProductIdentityTest, NameAndVersionComeFromProgramInfoInEveryEncoding) {
  const std::string text =
      "<PROGRAMINFO>\r\nNAME:Demo Tool\r\nVERSION:2.5\r\n</PROGRAMINFO>\r\n"
      "<MISCELLANEOUS>\r\nNAME:not this one\r\n</MISCELLANEOUS>\r\n";
  const std::u16string wide(text.begin(), text.end());
  for (const Bytes& definition : {Utf8(text), Utf16WithMark(wide),
                                  definition::EncodeDefinitionContainer(Utf8(text))}) {
    const ProductIdentity product = ReadProductIdentity(definition);
    EXPECT_EQ(product.name, u"Demo Tool");
    EXPECT_EQ(product.version, u"2.5");
  }
}

class BuildDistributionTest : public ::testing::Test {
 protected:
  BuildDistributionTest() : root_(fs::temp_directory_path() / ("kvxpack-test-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    Write(root_ / "Setup.exe", testing::SmallPe({{".text", Utf8("code")}}));
    Write(root_ / "KVXset.dat", Utf8("<PROGRAMINFO>\r\nNAME:Demo\r\nVERSION:1.2.3\r\n</PROGRAMINFO>\r\n"));
    Write(root_ / "payload" / "app.exe", Utf8("MZ app"));
    Write(root_ / "payload" / "data" / "a.txt", Utf8("a"));
    Write(root_ / "payload" / "bp-kvxsetflag.dat", {});
    Write(root_ / "payload" / "KVXset.dat", Utf8("stale"));
  }
  ~BuildDistributionTest() override { fs::remove_all(root_); }

  BuildRequest Request() const {
    return {root_ / "KVXset.dat", root_ / "payload", root_ / "out", root_ / "Setup.exe"};
  }

  fs::path root_;
};

TEST_F(BuildDistributionTest, TheEngineCarriesTheDefinitionAndThePayloadLiesBesideIt) {
  const auto notes = BuildDistribution(Request());
  EXPECT_EQ(notes.size(), 2u) << "the flag file and the loose definition are left out";
  EXPECT_EQ(Read(root_ / "out" / "app.exe"), Utf8("MZ app"));
  EXPECT_EQ(Read(root_ / "out" / "data" / "a.txt"), Utf8("a"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "bp-kvxsetflag.dat"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "KVXset.dat"));

  const Bytes engine = Read(root_ / "out" / "Setup.exe");
  const auto resources = ReadResources(engine, ReadPeLayout(engine));
  ASSERT_EQ(resources.size(), 2u);
  EXPECT_EQ(resources[0].type.id, 10);
  EXPECT_EQ(resources[0].name.id, 17);
  EXPECT_EQ(resources[0].language, 0);
  EXPECT_EQ(definition::DecByteArrayBinary(resources[0].data), Read(root_ / "KVXset.dat"));
  EXPECT_TRUE(definition::HasContainerHeader(resources[0].data));
  EXPECT_EQ(resources[1].type.id, 16);
  const auto strings = ReadVersionStrings(resources[1].data);
  EXPECT_NE(std::find(strings.begin(), strings.end(), std::make_pair(std::u16string(u"ProductName"), std::u16string(u"Demo"))),
            strings.end());
  EXPECT_NE(std::find(strings.begin(), strings.end(),
                      std::make_pair(std::u16string(u"ProductVersion"), std::u16string(u"1.2.3"))),
            strings.end());

  // The same inputs give the same bytes: nothing in the output depends on the time.
  const BuildRequest again{root_ / "KVXset.dat", root_ / "payload", root_ / "out2", root_ / "Setup.exe"};
  BuildDistribution(again);
  EXPECT_EQ(Read(root_ / "out2" / "Setup.exe"), engine);
}

// A link is left out under its own name; the file it points to is copied.
TEST_F(BuildDistributionTest, ALinkInThePayloadIsLeftOutByItsOwnName) {
  fs::create_symlink("app.exe", root_ / "payload" / "shortcut.exe");
  const auto notes = BuildDistribution(Request());
  EXPECT_NE(std::find(notes.begin(), notes.end(), "left out shortcut.exe: a link, not a file"), notes.end())
      << ::testing::PrintToString(notes);
  EXPECT_FALSE(fs::exists(root_ / "out" / "shortcut.exe"));
  EXPECT_EQ(Read(root_ / "out" / "app.exe"), Utf8("MZ app"));
}

TEST_F(BuildDistributionTest, ABadEngineOrAFullOutputFolderStopsTheBuild) {
  Write(root_ / "out" / "old.txt", Utf8("x"));
  EXPECT_THROW(BuildDistribution(Request()), BuildError);
  EXPECT_EQ(Read(root_ / "out" / "old.txt"), Utf8("x"));

  BuildRequest request = Request();
  request.out = root_ / "fresh";
  Write(root_ / "Setup.exe", Utf8("not a program"));
  EXPECT_THROW(BuildDistribution(request), BuildError);
  EXPECT_FALSE(fs::exists(root_ / "fresh")) << "nothing is written for an engine that cannot be changed";
}

}  // namespace
}  // namespace kvx::packager
