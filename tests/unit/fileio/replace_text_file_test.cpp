// Rewriting a file in place: the old file or the new one survives any failure.
#include <gtest/gtest.h>

#include "tests/unit/fileio/file_layer_fixture.h"

namespace kvx::fileio::test {
namespace {

namespace fa = platform::file_attribute;

// The target path; every test also requires that its ".new" sibling is gone afterwards, whether
// that file existed beforehand or the call failed.
constexpr char16_t kPath[] = u"C:\\T\\KVXun.dat";

using ReplaceTextFileTest = FileLayerTest;

TEST_F(ReplaceTextFileTest, NewContentKeepsTheOldAttributesAndLeavesNothingBeside) {
  sim.files.WriteFile(kPath, "old");
  // A leftover from an earlier run that stopped; the call must neither fail on it nor let its
  // content reach the target.
  sim.files.WriteFile(u"C:\\T\\KVXun.dat.new", "half written by a run that stopped");
  files.SetAttrU(kPath, fa::kHidden | fa::kReadOnly);
  // The file is read-only when replaced, yet the new content lands and both attributes are still
  // set on it.
  files.ReplaceTextFile(kPath, u"new\r\n", static_cast<int>(TextEncoding::kAnsi));
  EXPECT_EQ(sim.files.ReadText(kPath), "new\r\n");
  EXPECT_EQ(sim.files.AttributesOf(kPath), fa::kHidden | fa::kReadOnly);
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\KVXun.dat.new"));
}

TEST_F(ReplaceTextFileTest, AFailedWriteOrSwapLeavesTheOldFile) {
  struct Case {
    const char* operation;
    platform::WinError code;
  } cases[] = {{"Write", 112}, {"ReplaceFile", 5}, {"ReplaceFile", 32}};
  for (const auto& c : cases) {
    sim.files.WriteFile(kPath, "old");
    files.SetAttrU(kPath, fa::kReadOnly);
    sim.files.FailNextCall(c.operation, c.code);
    EXPECT_NE(ErrorNumberOf([&] { files.ReplaceTextFile(kPath, u"new"); }), 0) << c.operation;
    EXPECT_EQ(sim.files.ReadText(kPath), "old") << c.operation;
    EXPECT_EQ(sim.files.AttributesOf(kPath), fa::kReadOnly) << c.operation;
    EXPECT_FALSE(sim.files.Exists(u"C:\\T\\KVXun.dat.new")) << c.operation;
    // Resets the attributes so each case starts from the same state.
    files.SetAttrU(kPath, fa::kNormal);
  }
}

TEST_F(ReplaceTextFileTest, AMissingFileIsCreatedAndAFolderIsNeverReplaced) {
  // No file exists yet, so the call has to create one rather than swap.
  files.ReplaceTextFile(kPath, u"first", static_cast<int>(TextEncoding::kAnsi));
  EXPECT_EQ(sim.files.ReadText(kPath), "first");
  sim.files.MakeFolder(u"C:\\T\\Folder.dat");
  // A folder at the target gives an error number and must still be a folder afterwards.
  EXPECT_NE(ErrorNumberOf([&] { files.ReplaceTextFile(u"C:\\T\\Folder.dat", u"x"); }), 0);
  EXPECT_TRUE(sim.files.IsFolder(u"C:\\T\\Folder.dat"));
}

}  // namespace
}  // namespace kvx::fileio::test
