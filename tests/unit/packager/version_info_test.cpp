// The packaged installer's version resource: the documented node layout, the
// numbers Explorer shows, and the strings read back.
#include "packager/version_info.h"

#include <gtest/gtest.h>

namespace kvx::packager {
namespace {

// Reads a little-endian 32-bit value from four bytes starting at the offset; the caller must keep
// at + 3 inside the buffer.
uint32_t At32(const Bytes& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

// The expected offsets come from the root node's layout: fixed part at 40, then its signature, a
// version word, and the file and product versions as pairs of 32-bit halves.
TEST(VersionInfoTest, TheFixedPartAndTheStringsAreWhereWindowsLooks) {
  VersionStrings version;
  version.strings = {{u"ProductName", u"Demo Tool"}, {u"ProductVersion", u"2.5.1"}};
  ParseVersionNumbers(u"2.5.1", version.product_version);
  ParseVersionNumbers(u"1.0.7.3", version.file_version);
  const Bytes info = BuildVersionInfo(version);

  // The root's 16-bit length word must cover the whole buffer, so nothing may follow the root
  // node.
  EXPECT_EQ(info[0] | info[1] << 8, static_cast<int>(info.size())) << "the root's length";
  EXPECT_EQ(info[2] | info[3] << 8, 52) << "VS_FIXEDFILEINFO's size";
  // 6 header bytes and "VS_VERSION_INFO" with its terminator (32 bytes), padded to 40.
  EXPECT_EQ(At32(info, 40), 0xFEEF04BDu);
  EXPECT_EQ(At32(info, 48), 0x00010000u) << "file version, high: 1.0";
  EXPECT_EQ(At32(info, 52), 0x00070003u) << "file version, low: 7.3";
  // The product text "2.5.1" has only three parts, so the fourth reads as 0.
  EXPECT_EQ(At32(info, 56), 0x00020005u) << "product version, high: 2.5";
  EXPECT_EQ(At32(info, 60), 0x00010000u) << "product version, low: 1.0";
  EXPECT_EQ(ReadVersionStrings(info), version.strings);
}

// The cases pin down the parser's edges: missing parts become 0, text after a number is ignored,
// 65536 becomes 0 while later parts are still read, a fifth part is dropped, and an overflowing
// part becomes 0.
TEST(VersionInfoTest, VersionTextsBecomeFourNumbers) {
  struct Case {
    std::u16string text;
    uint16_t parts[4];
  } cases[] = {
      {u"1.2.3.4", {1, 2, 3, 4}},
      {u"10", {10, 0, 0, 0}},
      {u"2.0 beta", {2, 0, 0, 0}},
      {u"65535.65536.7", {65535, 0, 7, 0}},
      {u"", {0, 0, 0, 0}},
      {u"1.2.3.4.5", {1, 2, 3, 4}},
      {u"99999999999999999999.1", {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Prefilled with 9 so that a part the parser failed to write would show up, even where 0 is
    // expected.
    uint16_t parts[4] = {9, 9, 9, 9};
    ParseVersionNumbers(c.text, parts);
    EXPECT_EQ(std::vector<uint16_t>(parts, parts + 4), std::vector<uint16_t>(c.parts, c.parts + 4))
        << std::string(c.text.begin(), c.text.end());
  }
}

// The cuts land on an empty buffer, inside the root header, inside the fixed part and inside the
// last string; each must give an empty result, not partial strings.
TEST(VersionInfoTest, ADamagedResourceGivesNoStrings) {
  VersionStrings version;
  version.strings = {{u"ProductName", u"Demo"}};
  Bytes info = BuildVersionInfo(version);
  for (size_t cut : {size_t{0}, size_t{5}, size_t{60}, info.size() - 3}) {
    Bytes damaged(info.begin(), info.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_TRUE(ReadVersionStrings(damaged).empty()) << cut;
  }
}

}  // namespace
}  // namespace kvx::packager
