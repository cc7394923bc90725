/*
 * Tests the encoding layer in three parts: recognising byte order marks and producing the mark
 * bytes for each encoding, the content heuristic that picks an encoding when there is no mark, and
 * conversion between Text and bytes through a simulated system. The heuristic is checked on a
 * whole buffer and also on a buffer fed in pieces through TextEncodingDetector. The conversion
 * tests cover round trips, the line-break bytes for each encoding, and the marker strings
 * DecodeText returns for content that is not text. They also cover BytesToText, which trusts a
 * mark and otherwise falls back to ANSI or to an explicit encoding number.
 */
#include <gtest/gtest.h>

#include "fileio/text_encoding.h"
#include "platform/sim/sim_system.h"
#include "tests/unit/fileio/file_layer_fixture.h"

namespace kvx::fileio::test {
namespace {

using E = TextEncoding;

// One mark case: the input bytes, the encoding detection must return and the mark length it must
// write to its out parameter.
struct MarkCase {
  std::vector<uint8_t> bytes;
  E encoding;
  size_t length;
};

TEST(TextEncodingMarks, RecognisesEveryMark) {
  // FF FE 00 00 must win as UTF-32LE over its UTF-16LE prefix, and 00 00 FE FF as UTF-32BE; text
  // without a mark, empty input included, is ANSI with length 0.
  const MarkCase cases[] = {
      {Bytes({0xFF, 0xFE, 0, 0}), E::kUtf32Le, 4},
      {Bytes({0xFF, 0xFE, 0}), E::kUtf16Le, 2},  // too short for UTF-32
      {Bytes({0xFF, 0xFE, 0x41, 0}), E::kUtf16Le, 2},
      {Bytes({0xFE, 0xFF, 0, 0x41}), E::kUtf16Be, 2},
      {Bytes({0xEF, 0xBB, 0xBF, 0x41}), E::kUtf8, 3},
      {Bytes({0, 0, 0xFE, 0xFF}), E::kUtf32Be, 4},
      {Bytes({0x41, 0x42}), E::kAnsi, 0},
      {Bytes({}), E::kAnsi, 0},
  };
  for (const MarkCase& c : cases) {
    // Seeded with 99 so the check proves the call writes 0 when no mark is found, instead of
    // leaving the value untouched.
    size_t length = 99;
    EXPECT_EQ(DetectByteOrderMark(c.bytes.data(), c.bytes.size(), length), c.encoding);
    EXPECT_EQ(length, c.length);
    // Cross-checks the writer against the reader: the mark ByteOrderMark produces has the length
    // that detection consumed, for example 3 bytes for UTF-8.
    if (c.length) EXPECT_EQ(ByteOrderMark(c.encoding).size(), c.length);
  }
  EXPECT_TRUE(ByteOrderMark(E::kAnsi).empty());
}

struct HeuristicCase {
  const char* name;
  std::vector<uint8_t> bytes;
  E expected;
};

TEST(TextEncodingHeuristic, DecidesFromContent) {
  // Without a mark, 8-bit bytes that form valid UTF-8 (C3 A9) are expected to mean UTF-8, while a
  // lone E9 stays ANSI. Zero bytes at fixed positions within 2-byte or 4-byte units decide the
  // wide encodings and their byte order.
  const HeuristicCase cases[] = {
      {"empty", Bytes({}), E::kAnsi},
      {"7-bit text", Bytes("Hello world\r\nSecond line\r\n"), E::kAnsi},
      {"UTF-8 with e-acute", Bytes("Caf\xC3\xA9 au lait"), E::kUtf8},
      {"Windows-1252 e-acute", Bytes("Caf\xE9 au lait"), E::kAnsi},
      {"UTF-16LE AB", Bytes({0x41, 0, 0x42, 0}), E::kUtf16Le},
      {"UTF-16LE A", Bytes({0x41, 0}), E::kUtf16Le},
      {"UTF-16BE AB", Bytes({0, 0x41, 0, 0x42}), E::kUtf16Be},
      {"UTF-32LE AB", Bytes({0x41, 0, 0, 0, 0x42, 0, 0, 0}), E::kUtf32Le},
      {"UTF-32BE AB", Bytes({0, 0, 0, 0x41, 0, 0, 0, 0x42}), E::kUtf32Be},
      // U+0141 starts the text; the LE probe finds the wide text at the space.
      {"UTF-16LE after a space", Bytes({0x41, 0x01, 0x20, 0, 0x42, 0}), E::kUtf16Le},
      // An even-positioned separator looks back: 00 before a space.
      {"UTF-16BE at a space", Bytes({0x01, 0x41, 0, 0x20, 0, 0x42}), E::kUtf16Be},
      // The sixth separator stops the probe: no wide verdict after it.
      {"wide at the first separator", Raw("abcdefghij \0x\0"), E::kUtf16Le},
      {"wide only at the sixth separator", Raw("a b c d e fg \0x\0"), E::kAnsi},
  };
  for (const HeuristicCase& c : cases) {
    EXPECT_EQ(DetectTextEncoding(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
  }
}

TEST(TextEncodingHeuristic, InvalidUtf8AfterAWideVerdictEndsTheScan) {
  // UTF-16LE "A" then a broken sequence then a valid one: the scan stops at the
  // break, so the later valid UTF-8 cannot override the wide verdict.
  const auto bytes = Bytes({0x41, 0, 0x42, 0, 0xC3, 0x41, 0xC3, 0xA9});
  EXPECT_EQ(DetectTextEncoding(bytes.data(), bytes.size()), E::kUtf16Le);
}

TEST(TextEncodingHeuristic, PiecewiseFeedingMatchesOneBuffer) {
  std::string text;
  // Each line is 16 bytes (5 + 2 + 7 + 2), and 300 lines make 4800 bytes, enough to span hundreds
  // of Feed calls.
  for (int i = 0; i < 300; ++i) text += "line \xC3\xA9 number\r\n";
  const auto bytes = Bytes(text);
  TextEncodingDetector detector;
  // Seven and 16 share no factor, so piece boundaries fall at every offset within a line,
  // including between C3 and A9. The detector must therefore keep state across Feed calls for
  // Finish to match the one-buffer verdict.
  for (size_t at = 0; at < bytes.size(); at += 7)
    detector.Feed(bytes.data() + at, std::min<size_t>(7, bytes.size() - at));
  EXPECT_EQ(detector.Finish(), DetectTextEncoding(bytes.data(), bytes.size()));
  EXPECT_EQ(DetectTextEncoding(bytes.data(), bytes.size()), E::kUtf8);
}

class TextConversion : public ::testing::Test {
 protected:
  sim::SimSystem system;
};

TEST_F(TextConversion, RoundTripsEveryEncoding) {
  // Besides Latin-1 letters the sample holds U+1F600, which lies outside the BMP; UTF-16 must
  // carry it as a surrogate pair and UTF-32 as one 4-byte unit.
  const Text sample = u"Gr\u00FC\u00DFe \u00E9t\u00E9 \U0001F600";
  for (E e : {E::kUtf8, E::kUtf16Le, E::kUtf16Be, E::kUtf32Le, E::kUtf32Be}) {
    const auto bytes = EncodeText(sample, e, system);
    EXPECT_EQ(DecodeText(bytes.data(), bytes.size(), e, system), sample) << int(e);
  }
  // Pins down the byte order, which a round trip alone would miss if encoding and decoding swapped
  // bytes the same way.
  EXPECT_EQ(EncodeText(u"AB", E::kUtf16Be, system), Bytes({0, 0x41, 0, 0x42}));
  EXPECT_EQ(EncodeText(u"A", E::kUtf32Be, system), Bytes({0, 0, 0, 0x41}));
}

TEST_F(TextConversion, LineBreaksPerEncoding) {
  EXPECT_EQ(LineBreak(E::kAnsi), Bytes({0x0D, 0x0A}));
  EXPECT_EQ(LineBreak(E::kUtf8), Bytes({0x0D, 0x0A}));
  EXPECT_EQ(LineBreak(E::kUtf16Le), Bytes({0x0D, 0, 0x0A, 0}));
  EXPECT_EQ(LineBreak(E::kUtf16Be), Bytes({0, 0x0D, 0, 0x0A}));
  EXPECT_EQ(LineBreak(E::kUtf32Le), Bytes({0x0D, 0, 0, 0, 0x0A, 0, 0, 0}));
  EXPECT_EQ(LineBreak(E::kUtf32Be), Bytes({0, 0, 0, 0x0D, 0, 0, 0, 0x0A}));
}

TEST_F(TextConversion, MarkersForContentThatIsNotText) {
  // A zero byte at index 2 of 7 makes ANSI decoding return kAnsiReadError instead of text.
  const auto binary = Bytes({'a', 'b', 0, 'c', 'd', 'e', 'f'});
  EXPECT_EQ(DecodeText(binary.data(), binary.size(), E::kAnsi, system), kAnsiReadError);
  const auto nul_near_end = Bytes({'a', 'b', 'c', 0, 'd', 'e', 'f'});  // within the last 4
  // Index 3 of 7 lies in the last four bytes, so the content still decodes, and all 7 characters,
  // the NUL included, come back.
  EXPECT_EQ(DecodeText(nul_near_end.data(), nul_near_end.size(), E::kAnsi, system).size(), 7u);
  // Read little-endian, 00 00 11 00 is 0x110000, one past the highest Unicode code point, so
  // UTF-32 decoding returns its marker.
  const auto beyond_unicode = Bytes({0, 0, 0x11, 0});
  EXPECT_EQ(DecodeText(beyond_unicode.data(), 4, E::kUtf32Le, system), kUtf32ReadError);
  const auto marked = Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0});
  // A leading mark that matches the requested encoding is skipped, leaving just A.
  EXPECT_EQ(DecodeText(marked.data(), marked.size(), E::kUtf32Le, system), u"A");
}

TEST_F(TextConversion, BytesToTextUsesTheMarkOnly) {
  // Seeded with a value that each call below must overwrite.
  TextEncoding found = E::kUtf8;
  // FF FE followed by 41 is taken as a UTF-16LE mark, not UTF-32LE; the units then read A, zero,
  // B, and the result ends at A, before the zero unit.
  EXPECT_EQ(BytesToText(Bytes({0xFF, 0xFE, 0x41, 0, 0, 0, 0x42, 0}), kDetect, &found, system),
            u"A");
  EXPECT_EQ(found, E::kUtf16Le);
  // Without a mark it is ANSI, even for text the heuristic would call UTF-16.
  EXPECT_EQ(BytesToText(Bytes({'x', 'y', 0, 0, 0, 0, 0, 0}), kDetect, &found, system), u"xy");
  EXPECT_EQ(found, E::kAnsi);
  EXPECT_EQ(BytesToText(Bytes("\xEF\xBB\xBF\xC3\xA9"), kDetect, &found, system), u"\u00E9");
  EXPECT_EQ(found, E::kUtf8);
  // An explicit number skips detection: with 65001, C3 A9 decodes to e-acute although no mark is
  // present.
  EXPECT_EQ(BytesToText(Bytes("\xC3\xA9"), 65001, &found, system), u"\u00E9");
}

}  // namespace
}  // namespace kvx::fileio::test
