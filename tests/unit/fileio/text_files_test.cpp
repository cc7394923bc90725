/*
 * Tests the file layer's slot-based text and binary I/O against the simulated file system of
 * FileLayerTest. Files are opened into numbered slots, read with LineInputU or GetBytesU, written
 * with PrintU or PutBytesU and closed with CloseU. Each slot records an encoding, a size and a
 * handle, which the helpers here inspect. Opening for input reports the detected mark and leaves
 * the handle just past it; output writes the mark for the slot's encoding, and append keeps an
 * existing file's own encoding. Long paths fail to open for output until
 * SetWriteSideStripPrefix(false) is called, while reads, lengths and existence checks accept them,
 * UNC paths included.
 */
#include <gtest/gtest.h>

#include "tests/unit/fileio/file_layer_fixture.h"

namespace kvx::fileio::test {
namespace {

using E = TextEncoding;

class TextFilesTest : public FileLayerTest {
 protected:
  // Builds file bytes the way a writer would: the optional mark for e, then the body from
  // EncodeText. This lets a test store any encoding with or without a mark.
  std::vector<uint8_t> Encoded(const Text& s, E e, bool mark) {
    std::vector<uint8_t> out = mark ? ByteOrderMark(e) : std::vector<uint8_t>{};
    const auto body = EncodeText(s, e, sim.system);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  // Reads a slot's file offset by seeking 0 bytes from the current position; -1 is the result if
  // Seek leaves the out value unset.
  int64_t PositionOf(int slot) {
    int64_t position = -1;
    files.fs().Seek(files.Slot(slot).handle, 0, platform::SeekOrigin::kCurrent, position);
    return position;
  }
};

struct OpenCase {
  const char* name;
  std::vector<uint8_t> bytes;
  E detected;
  bool has_bom;
  int64_t position;
};

TEST_F(TextFilesTest, OpenForInputDetectsAndPositionsAfterTheMark) {
  // Without a mark the encoding comes from the heuristic and the position stays 0. With a mark the
  // handle sits after its 2, 3 or 4 bytes. FF FE 41 is too short for a UTF-32 mark, so it counts
  // as UTF-16LE with a 2-byte mark.
  const OpenCase cases[] = {
      {"empty", {}, E::kAnsi, false, 0},
      {"7-bit", Bytes("plain text\r\n"), E::kAnsi, false, 0},
      {"UTF-8 without mark", Bytes("caf\xC3\xA9"), E::kUtf8, false, 0},
      {"UTF-16LE without mark", Bytes({0x41, 0, 0x42, 0}), E::kUtf16Le, false, 0},
      {"UTF-8 mark", Bytes("\xEF\xBB\xBFx"), E::kUtf8, true, 3},
      {"FF FE in 3 bytes", Bytes({0xFF, 0xFE, 0x41}), E::kUtf16Le, true, 2},
      {"UTF-16BE mark", Bytes({0xFE, 0xFF, 0, 0x41}), E::kUtf16Be, true, 2},
      {"UTF-32LE mark", Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}), E::kUtf32Le, true, 4},
      {"UTF-32BE mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41}), E::kUtf32Be, true, 4},
  };
  for (const OpenCase& c : cases) {
    sim.files.WriteFile(u"C:\\T\\in.txt", c.bytes);
    const OpenResult r = files.OpenForInput(u"C:\\T\\in.txt", 1);
    EXPECT_EQ(r.detected, c.detected) << c.name;
    EXPECT_EQ(r.has_bom, c.has_bom) << c.name;
    EXPECT_EQ(files.Slot(1).encoding, c.detected) << c.name;
    // The size counts the mark bytes too: the UTF-8 mark case has size 4 although its text is a
    // single byte.
    EXPECT_EQ(files.Slot(1).size, int64_t(c.bytes.size())) << c.name;
    EXPECT_EQ(PositionOf(1), c.position) << c.name;
    files.CloseU(1);
  }
}

TEST_F(TextFilesTest, RequestedEncodingOverridesTheSlotButDetectionIsReported) {
  sim.files.WriteFile(u"C:\\T\\in.txt", Bytes("\xEF\xBB\xBFx"));
  // The explicit encoding decides what goes into the slot, yet r.detected still reports the UTF-8
  // mark it found.
  const OpenResult r = files.OpenForInput(u"C:\\T\\in.txt", 2, int(E::kAnsi));
  EXPECT_EQ(r.detected, E::kUtf8);
  EXPECT_EQ(files.Slot(2).encoding, E::kAnsi);
  files.CloseU(2);
  // A raw number such as 1252 is stored in the slot as given. No mark is reported and the position
  // stays 0, so the mark bytes remain in the stream to be read as content.
  const OpenResult other = files.OpenForInput(u"C:\\T\\in.txt", 2, 1252);
  EXPECT_EQ(int(files.Slot(2).encoding), 1252);
  EXPECT_FALSE(other.has_bom);
  EXPECT_EQ(PositionOf(2), 0);
}

TEST_F(TextFilesTest, OpenForInputFailures) {
  // A missing file and slot 0 each give an error number, and reading from a slot that was never
  // opened gives the same number as slot 0. The handle count then proves that the failed calls
  // left nothing open.
  EXPECT_EQ(ErrorNumberOf([&] { files.OpenForInput(u"C:\\T\\missing.txt", 1); }), 53);
  sim.files.WriteFile(u"C:\\T\\in.txt", "x");
  EXPECT_EQ(ErrorNumberOf([&] { files.OpenForInput(u"C:\\T\\in.txt", 0); }), 52);
  Text line;
  EXPECT_EQ(ErrorNumberOf([&] { files.LineInputU(5, line); }), 52);
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
}

struct LinesCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<std::string> lines;
};

TEST_F(TextFilesTest, LineInputSplitsEveryLineEndForm) {
  const std::string long_line(999, 'x');  // its CR ends the first 1000-byte chunk
  // Lines come back as UTF-8. A CR LF pair split across 1000-byte chunks must still count as one
  // break, an empty file yields one empty line rather than none, and the ANSI case with a NUL
  // yields only "first" and one empty line.
  const LinesCase cases[] = {
      {"CR LF", Bytes("a\r\nb\r\n"), {"a", "b"}},
      {"lone LF", Bytes("a\nb\nc"), {"a", "b", "c"}},
      {"CR only", Bytes("a\rb\r"), {"a", "b"}},
      {"no final break", Bytes("a\r\nb"), {"a", "b"}},
      {"empty lines kept", Bytes("a\r\n\r\nb"), {"a", "", "b"}},
      {"empty file", {}, {""}},
      {"CR LF across chunks", Bytes(long_line + "\r\ny"), {long_line, "y"}},
      {"UTF-8 mark", Bytes("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\nx"), {"\xC3\xA9t\xC3\xA9", "x"}},
      {"ANSI with NUL stops", Raw("first\r\nab\0cdefg\r\nthird\r\n"), {"first", ""}},
  };
  for (const LinesCase& c : cases) {
    sim.files.WriteFile(u"C:\\T\\lines.txt", c.bytes);
    EXPECT_EQ(ReadAllLines(u"C:\\T\\lines.txt"), c.lines) << c.name;
  }
}

TEST_F(TextFilesTest, WideEncodingsGiveTheSameLines) {
  // The same four lines must come out of each wide form with and without its mark, so the unmarked
  // files rely on the heuristic to spot UTF-16 and its byte order.
  const Text sample = u"first \u00E9\r\nsecond\r\n\r\nlast";
  const std::vector<std::string> expected = {"first \xC3\xA9", "second", "", "last"};
  for (E e : {E::kUtf16Le, E::kUtf16Be}) {
    for (bool mark : {true, false}) {
      sim.files.WriteFile(u"C:\\T\\wide.txt", Encoded(sample, e, mark));
      EXPECT_EQ(ReadAllLines(u"C:\\T\\wide.txt"), expected) << int(e) << mark;
    }
  }
  // A lone LF also ends a line in UTF-16.
  sim.files.WriteFile(u"C:\\T\\lf.txt", Encoded(u"a\nb", E::kUtf16Le, true));
  EXPECT_EQ(ReadAllLines(u"C:\\T\\lf.txt"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextFilesTest, Utf32ReturnsEverythingAtOnce) {
  for (E e : {E::kUtf32Le, E::kUtf32Be}) {
    // UTF-32 content is not split: ReadAllLines gets a single line holding both CR LF pairs
    // unchanged.
    sim.files.WriteFile(u"C:\\T\\w.txt", Encoded(u"a\r\nb\r\n", e, true));
    EXPECT_EQ(ReadAllLines(u"C:\\T\\w.txt"), (std::vector<std::string>{"a\r\nb\r\n"}));
  }
}

TEST_F(TextFilesTest, GetContentsCutsAtTheFirstNul) {
  // The two-argument Text constructor keeps the embedded NUL; built from the literal alone, the
  // string would stop at "ab" and the cut would not be tested.
  sim.files.WriteFile(u"C:\\T\\c.dat", Encoded(Text(u"ab\0cd", 5), E::kUtf16Le, true));
  OpenResult r;
  EXPECT_EQ(files.GetContents(u"C:\\T\\c.dat", &r), u"ab");
  EXPECT_EQ(r.detected, E::kUtf16Le);
  EXPECT_TRUE(r.has_bom);
  // The file's handle is closed again once the contents are read.
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
  try {
    files.GetContents(u"C:\\T\\none.dat");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.number, 53);
    EXPECT_EQ(e.source, u"GetContents function");
  }
}

struct PrintCase {
  E encoding;
  std::vector<uint8_t> bytes;  // mark, "A", line break
};

TEST_F(TextFilesTest, OutputWritesMarkTextAndLineBreakPerEncoding) {
  const PrintCase cases[] = {
      {E::kAnsi, Bytes("A\r\n")},
      {E::kUtf8, Bytes("\xEF\xBB\xBF" "A\r\n")},
      {E::kUtf16Le, Bytes({0xFF, 0xFE, 0x41, 0, 0x0D, 0, 0x0A, 0})},
      {E::kUtf16Be, Bytes({0xFE, 0xFF, 0, 0x41, 0, 0x0D, 0, 0x0A})},
      {E::kUtf32Le, Bytes({0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0, 0x0D, 0, 0, 0, 0x0A, 0, 0, 0})},
      {E::kUtf32Be, Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41, 0, 0, 0, 0x0D, 0, 0, 0, 0x0A})},
  };
  for (const PrintCase& c : cases) {
    files.SetDefaultTextEncoding(c.encoding);  // -1 takes the default
    files.OpenForOutput(u"C:\\T\\out.txt", 3);
    files.PrintU(3, u"A");
    // The final false suppresses the line break, so an empty print adds no bytes; the expected
    // output therefore has exactly one line break.
    files.PrintU(3, u"", kDetect, false);  // nothing at all
    files.CloseU(3);
    // Each expected file is the mark (none for ANSI), then A, then that encoding's LineBreak
    // bytes.
    EXPECT_EQ(sim.files.ReadFile(u"C:\\T\\out.txt"), c.bytes) << int(c.encoding);
  }
  // Slot 3 was closed by the last case, and printing to it must not throw.
  files.PrintU(3, u"ignored");  // a free slot
}

TEST_F(TextFilesTest, OpenForOutputReplacesAnExistingFile) {
  sim.files.WriteFile(u"C:\\T\\out.txt", "old content that is long");
  // The existing content is longer than the new text, so the check also proves the file is cut to
  // the new length rather than partly overwritten.
  files.WriteTextFile(u"C:\\T\\out.txt", u"new", int(E::kAnsi));
  EXPECT_EQ(sim.files.ReadText(u"C:\\T\\out.txt"), "new");
}

TEST_F(TextFilesTest, AppendKeepsTheFilesOwnEncoding) {
  sim.files.WriteFile(u"C:\\T\\log.txt", Encoded(u"one\r\n", E::kUtf16Le, true));
  files.SetDefaultTextEncoding(E::kAnsi);
  files.OpenForAppend(u"C:\\T\\log.txt", 1);
  // The existing UTF-16LE mark decides the slot's encoding over the ANSI default, and the appended
  // text gets no second mark.
  EXPECT_EQ(files.Slot(1).encoding, E::kUtf16Le);
  files.PrintU(1, u"two");
  files.CloseU(1);
  EXPECT_EQ(sim.files.ReadFile(u"C:\\T\\log.txt"), Encoded(u"one\r\ntwo\r\n", E::kUtf16Le, true));
}

TEST_F(TextFilesTest, AppendToAMissingOrEmptyFileWritesTheMark) {
  files.SetDefaultTextEncoding(E::kUtf8);
  sim.files.WriteFile(u"C:\\T\\empty.txt", std::vector<uint8_t>{});
  // A missing file and an empty one are treated the same: the mark for the default encoding is
  // written before the text.
  for (const char16_t* path : {u"C:\\T\\new.txt", u"C:\\T\\empty.txt"}) {
    files.OpenForAppend(path, 1);
    files.PrintU(1, u"x", kDetect, false);
    files.CloseU(1);
    EXPECT_EQ(sim.files.ReadFile(path), Bytes("\xEF\xBB\xBFx"));
  }
}

class LongPathTest : public TextFilesTest {
 protected:
  LongPathTest() { sim.files.MakeFolder(folder); }
  // Declared before path so that path can be built from it; the constructor body, which creates
  // the folder, runs after both members exist.
  const Text folder = u"C:\\T\\" + Text(200, u'd');
  // Five characters for C:\T\, plus 200, plus one separator, plus 95 makes 301, past the 300 the
  // test asserts.
  const Text path = folder + u"\\" + Text(95, u'f');  // 301 characters
};

TEST_F(LongPathTest, TargetIsWrittenAsIsWhileLongInstallsAreOff) {
  ASSERT_GE(path.size(), 300u);
  // With the default setting the open fails and creates nothing; after
  // SetWriteSideStripPrefix(false) the same path can be written.
  EXPECT_NE(ErrorNumberOf([&] { files.OpenForOutput(path, 1); }), 0);
  EXPECT_FALSE(sim.files.Exists(path));
  files.SetWriteSideStripPrefix(false);
  files.WriteTextFile(path, u"long", int(E::kAnsi));
  EXPECT_EQ(sim.files.ReadText(path), "long");
}

TEST_F(LongPathTest, SourceIsAlwaysReadInTheLongForm) {
  sim.files.WriteFile(path, "content\r\n");
  EXPECT_EQ(ReadAllLines(path), (std::vector<std::string>{"content"}));
  // Nine bytes: "content" plus CR LF, measured through the long path.
  EXPECT_EQ(files.FileLenU(path), 9);
  EXPECT_TRUE(files.FileExistsU(path));
}

TEST_F(LongPathTest, UncPathsUseTheUncLongForm) {
  sim.files.AddShare(u"\\\\srv\\share");
  // The same 200- and 95-character parts under a share, so UNC reads must also work past 300
  // characters.
  const Text unc = u"\\\\srv\\share\\" + Text(200, u'd') + u"\\" + Text(95, u'f');
  sim.files.WriteFile(unc, "unc\r\n");
  EXPECT_EQ(ReadAllLines(unc), (std::vector<std::string>{"unc"}));
}

TEST_F(TextFilesTest, BinaryRoundTripAndShortRead) {
  const auto payload = Bytes({0, 1, 2, 0xFF, 0x80});
  files.OpenForBinaryOutput(u"C:\\T\\b.bin", 1);
  uint32_t written = 0;
  // The optional out pointer receives the count of bytes written.
  files.PutBytesU(1, payload, &written);
  files.CloseU(1);
  EXPECT_EQ(written, payload.size());
  files.OpenForBinaryInput(u"C:\\T\\b.bin", 1);
  EXPECT_EQ(files.GetBytesU(1, 2), Bytes({0, 1}));
  // After 2 of the 5 bytes only 3 remain, so asking for 10 raises an error number instead of
  // returning the 3.
  EXPECT_EQ(ErrorNumberOf([&] { files.GetBytesU(1, 10); }), 75);
  files.CloseU(1);
  files.OpenForBinaryInput(u"C:\\T\\b.bin", 1);
  // A count of 0 reads everything left, here all 5 bytes after a fresh open; on slot 7, which was
  // never opened, it returns an empty vector instead of raising an error.
  EXPECT_EQ(files.GetBytesU(1, 0), payload);
  EXPECT_TRUE(files.GetBytesU(7, 0).empty());
  files.CloseU(1);
}

TEST_F(TextFilesTest, SlotsAreReservedAndClosedTogether) {
  // FreeFileU gives the lowest unused slot, starting at 1.
  EXPECT_EQ(files.FreeFileU(), 1);
  files.OpenForOutput(u"C:\\T\\a.txt", 1);
  files.OpenForOutput(u"C:\\T\\b.txt", 2);
  EXPECT_EQ(files.FreeFileU(), 3);
  // Slot 0 closes nothing, while kAllSlots closes every open slot and frees slot 1 again.
  files.CloseU(0);
  EXPECT_EQ(sim.files.OpenHandleCount(), 2u);
  files.CloseU(kAllSlots);
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
  EXPECT_EQ(files.FreeFileU(), 1);
}

}  // namespace
}  // namespace kvx::fileio::test
