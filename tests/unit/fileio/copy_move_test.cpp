#include <gtest/gtest.h>

#include "tests/unit/fileio/file_layer_fixture.h"

namespace kvx::fileio::test {
namespace {

constexpr uint64_t kThirtyMegabytes = 31457280;

class CopyMoveTest : public FileLayerTest {
 protected:
  const Text source = u"C:\\T\\source.dat";
  const Text target = u"C:\\T\\target.dat";

  void WriteSized(const Text& path, size_t bytes) {
    sim.files.WriteFile(path, std::vector<uint8_t>(bytes, 0x5A));
  }
};

TEST_F(CopyMoveTest, FileCopyUCopiesAndMapsFailures) {
  sim.files.WriteFile(source, "abc");
  EXPECT_TRUE(files.FileCopyU(source, target, false));
  EXPECT_EQ(sim.files.ReadText(target), "abc");
  try {
    files.FileCopyU(source, target, true);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.number, kGeneralFileError);
    EXPECT_EQ(e.description, u"FileCopyU error 80");
  }
  sim.files.LockFile(source);
  EXPECT_EQ(ErrorNumberOf([&] { files.FileCopyU(source, u"C:\\T\\other.dat", false); }), 70);
  EXPECT_EQ(ErrorNumberOf([&] { files.FileCopyU(u"C:\\T\\none", target, false); }), 53);
}

struct ThresholdCase {
  const char* name;
  size_t size;
  uint64_t threshold;
  bool moved;
  std::vector<std::string> logged;
};

TEST_F(CopyMoveTest, BestFileCopyMovesLargeFilesAndCopiesSmallOnes) {
  const ThresholdCase cases[] = {
      {"40 MB over 30 MB", 40u << 20, kThirtyMegabytes, true,
       {"File is > 30MB; Move performed instead and it succeeded."}},
      {"10 MB under 30 MB", 10u << 20, kThirtyMegabytes, false, {}},
      {"threshold 1 always moves", 10, 1, true, {}},
      {"threshold 0 always copies", 10, 0, false, {}},
  };
  for (const ThresholdCase& c : cases) {
    WriteSized(source, c.size);
    sim.files.DeleteFile(target);
    logged.clear();
    CopyOptions options;
    options.move_threshold = c.threshold;
    options.verify = true;
    EXPECT_TRUE(files.BestFileCopy(source, target, options)) << c.name;
    EXPECT_EQ(sim.files.Exists(source), !c.moved) << c.name;
    EXPECT_EQ(files.FileLenU(target), int64_t(c.size)) << c.name;
    EXPECT_EQ(logged, c.logged) << c.name;
  }
}

TEST_F(CopyMoveTest, FailedMoveFallsBackToCopy) {
  WriteSized(source, 40u << 20);
  sim.files.WriteFile(target, "old");  // a move never overwrites
  CopyOptions options;
  options.move_threshold = kThirtyMegabytes;
  EXPECT_TRUE(files.BestFileCopy(source, target, options));
  EXPECT_EQ(logged, std::vector<std::string>{
                        "File is > 30MB; Move attempt performed instead but it failed, so "
                        "trying copy."});
  EXPECT_TRUE(sim.files.Exists(source));
  EXPECT_EQ(files.FileLenU(target), 40 << 20);
}

TEST_F(CopyMoveTest, ApiCopyFailureFallsBackToAByteStream) {
  sim.files.WriteFile(source, "payload");
  sim.files.FailNextCall("CopyFile", 1117);
  CopyOptions options;
  EXPECT_TRUE(files.BestFileCopy(source, target, options));
  EXPECT_EQ(sim.files.ReadText(target), "payload");
  EXPECT_EQ(logged, std::vector<std::string>{"Warning: File failed to be copied with API."});
}

TEST_F(CopyMoveTest, ApiCopyFailureOverAnExistingTargetFails) {
  sim.files.WriteFile(source, "payload");
  sim.files.WriteFile(target, "old");
  sim.files.FailNextCall("CopyFile", 1117);
  CopyOptions options;
  EXPECT_FALSE(files.BestFileCopy(source, target, options));
  EXPECT_EQ(logged, (std::vector<std::string>{"Warning: File failed to be copied with API.",
                                               "Warning: File possibly was failed to be copied."}));
}

TEST_F(CopyMoveTest, UnreadableSourceFailsAndDropsVerification) {
  sim.files.WriteFile(source, "payload");
  sim.files.DenyAccess(source);
  CopyOptions options;
  options.verify = true;
  EXPECT_FALSE(files.BestFileCopy(source, target, options));
  EXPECT_FALSE(options.verify);
  EXPECT_FALSE(sim.files.Exists(target));
}

TEST_F(CopyMoveTest, TornStreamCopyIsNotASuccess) {
  sim.files.AddDrive(u"D:", 1 << 20);
  WriteSized(source, 2 << 20);  // larger than the whole drive
  sim.files.FailNextCall("CopyFile", 1117);
  CopyOptions options;
  EXPECT_FALSE(files.BestFileCopy(source, u"D:\\target.dat", options));
  EXPECT_FALSE(sim.files.Exists(u"D:\\target.dat"));
}

TEST_F(CopyMoveTest, AttributesAreSetAndLogged) {
  sim.files.WriteFile(source, "x");
  sim.files.SetAttributes(source, platform::file_attribute::kHidden);
  CopyOptions options;
  options.clear_attributes = true;
  EXPECT_TRUE(files.BestFileCopy(source, target, options));
  EXPECT_EQ(files.GetAttr(target), 0u);
  options.attributes = 1;
  sim.files.DeleteFile(target);
  EXPECT_TRUE(files.BestFileCopy(source, target, options));
  EXPECT_EQ(files.GetAttr(target), 1u);
  EXPECT_EQ(logged.back(), "File attributes set on C:\\T\\target.dat is 1");
}

TEST_F(CopyMoveTest, VerificationCountsKilobytesAndRaisesOnMismatch) {
  WriteSized(source, 2048);
  CopyOptions options;
  options.verify = true;
  EXPECT_TRUE(files.BestFileCopy(source, target, options));
  EXPECT_DOUBLE_EQ(files.InstalledKilobytes(), 2.0);

  // The attribute log line comes between the copy and the check: change the
  // target there, as a virus scanner truncating it would.
  files.SetEventLogger([&](text::TextView) { sim.files.WriteFile(target, "short"); });
  options.attributes = 0x20;
  try {
    files.BestFileCopy(source, target, options);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.number, kGeneralFileError);
    EXPECT_EQ(e.source, u"BestFileCopy function");
    EXPECT_EQ(e.description,
              u"FileCopy source and target bytes do not match or could not be verified to match.");
  }
  EXPECT_NEAR(files.InstalledKilobytes(), 2.0 + 5.0 / 1024, 1e-4);
}

TEST_F(CopyMoveTest, NameURefusesToOverwrite) {
  sim.files.WriteFile(source, "new");
  sim.files.WriteFile(target, "old");
  EXPECT_EQ(ErrorNumberOf([&] { files.NameU(source, target); }), 58);
  EXPECT_EQ(sim.files.ReadText(source), "new");
  EXPECT_EQ(sim.files.ReadText(target), "old");
  sim.files.MakeFolder(u"C:\\T\\f1");
  sim.files.MakeFolder(u"C:\\T\\f2");
  EXPECT_EQ(ErrorNumberOf([&] { files.NameU(u"C:\\T\\f1\\", u"C:\\T\\f2"); }), 58);
  EXPECT_EQ(ErrorNumberOf([&] { files.NameU(u"C:\\T\\none", target); }), 53);
}

TEST_F(CopyMoveTest, NameUMovesFilesAndFolders) {
  sim.files.WriteFile(u"C:\\T\\f1\\inner.txt", "i");
  EXPECT_TRUE(files.NameU(u"C:\\T\\f1\\", u"C:\\T\\f3\\"));
  EXPECT_TRUE(sim.files.Exists(u"C:\\T\\f3\\inner.txt"));
  sim.files.WriteFile(source, "s");
  sim.files.FailNextCall("ShellMove", 1234);  // a file falls back to copy and delete
  EXPECT_TRUE(files.NameU(source, target));
  EXPECT_FALSE(sim.files.Exists(source));
  EXPECT_EQ(sim.files.ReadText(target), "s");
}

TEST_F(CopyMoveTest, NameUFailureReportsTheLastStep) {
  sim.files.WriteFile(source, "s");
  sim.files.LockFile(source);
  try {
    files.NameU(source, target);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.number, 70);  // 32 from the copy-and-delete step
    EXPECT_EQ(e.source, u"NameU function");
  }
  EXPECT_FALSE(sim.files.Exists(target));
}

TEST_F(CopyMoveTest, LongPathInstallsMoveWithSecurityReset) {
  files.SetWriteSideStripPrefix(false);
  const Text deep = u"C:\\T\\" + Text(200, u'd') + u"\\" + Text(60, u'e');
  sim.files.WriteFile(deep + u"\\file.txt", "f");
  EXPECT_TRUE(files.NameU(deep, u"C:\\T\\moved"));
  EXPECT_TRUE(sim.files.Exists(u"C:\\T\\moved\\file.txt"));
  EXPECT_EQ(sim.files.reset_security_paths().size(), 1u);

  sim.files.WriteFile(deep + u"\\copy.txt", "c");
  EXPECT_TRUE(files.NameU(deep + u"\\copy.txt", u"C:\\T\\copied.txt", true));
  EXPECT_EQ(sim.files.ReadText(u"C:\\T\\copied.txt"), "c");
  EXPECT_FALSE(sim.files.Exists(deep + u"\\copy.txt"));
  EXPECT_EQ(sim.files.reset_security_paths().size(), 1u);  // copy-and-delete resets nothing
}

TEST_F(CopyMoveTest, UniMoveFileUndoesTheMoveWhenSecurityFails) {
  sim.files.WriteFile(source, "s");
  sim.files.FailNextCall("ResetSecurity", 1336);
  EXPECT_FALSE(files.UniMoveFile(source, target, true, true));
  EXPECT_TRUE(sim.files.Exists(source));
  EXPECT_FALSE(sim.files.Exists(target));
  EXPECT_TRUE(files.UniMoveFile(source, target, false, false));
  EXPECT_TRUE(sim.files.Exists(target));
}

}  // namespace
}  // namespace kvx::fileio::test
