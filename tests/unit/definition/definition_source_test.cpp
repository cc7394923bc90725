#include <gtest/gtest.h>

#include "definition/definition_container.h"
#include "definition/definition_lines.h"
#include "definition/early_settings.h"
#include "definition/load_definition.h"

namespace kvx::definition {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(DefinitionContainer, RoundTripFlipsTopBitsBehindTheMarker) {
  const auto plain = Bytes(std::string_view("\xFF\xFE<\0P\0", 6));
  const auto packed = EncodeDefinitionContainer(plain);
  ASSERT_EQ(packed.size(), kContainerHeaderSize + plain.size());
  EXPECT_EQ(packed[0], '&');
  EXPECT_EQ(packed[1], 0);
  EXPECT_EQ(packed[kContainerHeaderSize], 0x7F);  // 0xFF + 128 mod 256
  EXPECT_EQ(packed[kContainerHeaderSize + 2], '<' + 128);
  EXPECT_EQ(DecByteArrayBinary(packed), plain);
  EXPECT_EQ(EncodeDefinitionContainer(packed), packed) << "already packed stays unchanged";
}

TEST(DefinitionContainer, HeaderAloneOrPlainTextIsTakenAsPlain) {
  const auto packed = EncodeDefinitionContainer(Bytes("x"));
  const std::vector<uint8_t> header_only(packed.begin(), packed.begin() + kContainerHeaderSize);
  EXPECT_EQ(DecByteArrayBinary(header_only), header_only);
  EXPECT_EQ(DecByteArrayBinary(Bytes("<PROGRAMINFO>")), Bytes("<PROGRAMINFO>"));
}

TEST(DefinitionSource, ChoiceTable) {
  struct Case {
    bool r, f, b, p;
    DefinitionSource expected;
  } cases[] = {
      {true, true, false, false, DefinitionSource::kResource},
      {true, true, true, false, DefinitionSource::kFile},
      {true, true, false, true, DefinitionSource::kFile},
      {false, true, true, false, DefinitionSource::kFile},
      {false, true, false, true, DefinitionSource::kNone},
      {false, true, false, false, DefinitionSource::kNone},
      {true, false, false, false, DefinitionSource::kResource},
      {true, false, false, true, DefinitionSource::kEmpty},
      {false, false, true, false, DefinitionSource::kNone},
  };
  for (const auto& c : cases) {
    SourceFacts facts{c.r, c.f, c.b, c.p};
    EXPECT_EQ(ChooseDefinitionSource(facts), c.expected)
        << "R=" << c.r << " F=" << c.f << " B=" << c.b << " P=" << c.p;
  }
}

TEST(DefinitionLines, CrLfLfOnlyAndMissingFinalBreakKeepEveryCharacter) {
  using Lines = std::vector<text::Text>;
  EXPECT_EQ(CutLines(u"<A>\r\nNAME:x\r\n</A>\r\n"), (Lines{u"<A>", u"NAME:x", u"</A>"}));
  EXPECT_EQ(CutLines(u"<A>\nNAME:x\n</A>"), (Lines{u"<A>", u"NAME:x", u"</A>"}));
  EXPECT_EQ(CutLines(u"a\r\n\r\nb"), (Lines{u"a", u"", u"b"}));
  EXPECT_TRUE(CutLines(u"").empty());
}

TEST(EarlySettings, KeysAreFoundUpperCasedAndCutInOriginalCase) {
  const std::vector<text::Text> lines = {u"  name:My App  ", u"VERSION: 2.5", u"XNAME:other",
                                         u"TYPE:APPWITHUPGRADE"};
  EXPECT_EQ(FindKeyValue(lines, u"NAME:", true), u"My App");
  EXPECT_EQ(FindKeyValue(lines, u"NAME:"), u"other") << "later lines win";
  EXPECT_EQ(FindKeyValue(lines, u"VERSION:", true), u" 2.5");
  EXPECT_EQ(FindKeyValue(lines, u"MISSING:"), u"");
}

}  // namespace
}  // namespace kvx::definition
