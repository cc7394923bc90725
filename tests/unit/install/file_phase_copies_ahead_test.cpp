// New files of a multi-file item are copied ahead while the next ones are
// decided; the log, the records and the error handling must still be those
// of copying one file after another, and nothing copied ahead of a failure
// that ends the run may stay behind.
#include "tests/unit/install/file_phase_fixture.h"

#include <string>
#include <vector>

namespace kvx::testing {
namespace {

constexpr int kFiles = 12;  // more than are ever under way at once

std::string NameOf(int number) {
  return "f" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".bin";
}
text::Text Name(int number) {
  const std::string name = NameOf(number);
  return text::Text(name.begin(), name.end());
}
text::Text Source(int number) { return In(kSetup, u"data\\" + Name(number)); }
text::Text Target(int number) { return In(kProgram, u"data\\" + Name(number)); }
std::string CopyLine(int number) {
  return " - Copy file: C:\\Setup\\data\\" + NameOf(number) +
         "<TO>C:\\Program Files\\Acme\\data\\" + NameOf(number);
}

class CopiesAheadTest : public ::testing::Test {
 protected:
  CopiesAheadTest() {
    for (int n = 1; n <= kFiles; ++n) run.Write(Source(n), "content " + std::to_string(n));
    run.AddItem(In(kSetup, u"data\\*.*"), In(kProgram, u"data"));
  }
  std::vector<text::Text> Installed() const { return run.context.records.InstalledFiles; }
  FilePhaseFixture run;
};

TEST_F(CopiesAheadTest, EveryFileIsLoggedAndRecordedInItemOrder) {
  EXPECT_EQ(run.Run(), std::nullopt);
  std::vector<text::Text> expected;
  std::vector<std::string> lines;
  for (int n = 1; n <= kFiles; ++n) {
    expected.push_back(Target(n));
    lines.push_back(CopyLine(n));
    EXPECT_EQ(run.Read(Target(n)), "content " + std::to_string(n));
  }
  EXPECT_EQ(Installed(), expected);
  EXPECT_TRUE(run.LoggedInOrder(lines));
  // The phase ends its copy threads, with no copy left under way.
  EXPECT_EQ(run.sim.files.CopyThreadEnds(), 1);
}

// A file that cannot be copied ends the run at its turn: the log stops after
// its failure, as if no later file had been touched, and the later files
// already copied are gone with everything else.
TEST_F(CopiesAheadTest, AFailureThatEndsTheRunLeavesNothingCopiedAhead) {
  run.sim.files.LockFile(Source(3));
  EXPECT_EQ(run.Run(), ExitCode::kFileInstallError);
  EXPECT_TRUE(run.LoggedInOrder({CopyLine(1), CopyLine(2), CopyLine(3),
                                 " - Warning: File failed to be copied with API.",
                                 " - ERROR: The file could not be copied - it is not installed."}));
  for (int n = 4; n <= kFiles; ++n) EXPECT_FALSE(run.HasEvent(CopyLine(n))) << n;
  for (int n = 1; n <= kFiles; ++n) EXPECT_FALSE(run.Exists(Target(n))) << n;
  EXPECT_FALSE(run.Exists(In(kProgram, u"data")));
}

// With errors ignored the failed file is left out and the run goes on with
// the files after it, in order.
TEST_F(CopiesAheadTest, AnIgnoredFailureSkipsOnlyThatFile) {
  run.context.items.install_items.back().ErrorMode = 0;
  run.sim.files.LockFile(Source(3));
  EXPECT_EQ(run.Run(), std::nullopt);
  std::vector<text::Text> expected;
  for (int n = 1; n <= kFiles; ++n) {
    if (n != 3) expected.push_back(Target(n));
  }
  EXPECT_EQ(Installed(), expected);
  EXPECT_FALSE(run.Exists(Target(3)));
  EXPECT_TRUE(run.LoggedInOrder({CopyLine(2), CopyLine(3),
                                 " - Warning: File failed to be copied with API.",
                                 " - ERROR: The file could not be copied - it is not installed.",
                                 CopyLine(4), CopyLine(kFiles)}));
}

// A copy made ahead that failed once leaves no torn file: it is made again
// one by one, and succeeds here as the fault has passed.
TEST_F(CopiesAheadTest, AFailedCopyAheadIsMadeAgain) {
  run.sim.files.FailNextCallOn("CopyFile", Target(5), platform::win_error::kDiskFull);
  EXPECT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.Read(Target(5)), "content 5");
  EXPECT_EQ(Installed().size(), static_cast<size_t>(kFiles));
  EXPECT_FALSE(run.HasEvent(" - Warning: File failed to be copied with API."));
}

// Files that need a step between copy and record are copied one by one,
// with the files before them applied first.
TEST_F(CopiesAheadTest, AttributesOfTheItemAreSetOnEveryFile) {
  run.context.items.install_items.back().Attributes = 1;  // read-only
  EXPECT_EQ(run.Run(), std::nullopt);
  for (int n = 1; n <= kFiles; ++n) {
    EXPECT_EQ(run.context.files.GetAttr(Target(n)), platform::file_attribute::kReadOnly) << n;
  }
  EXPECT_EQ(Installed().size(), static_cast<size_t>(kFiles));
}

}  // namespace
}  // namespace kvx::testing
