#include <gtest/gtest.h>

#include "tests/unit/fileio/file_layer_fixture.h"

namespace kvx::fileio::test {
namespace {

namespace attr = platform::file_attribute;
using Paths = std::vector<Text>;

class FoldersTest : public FileLayerTest {};

TEST_F(FoldersTest, ExistenceAndKinds) {
  sim.files.WriteFile(u"C:\\T\\f.txt", "x");
  sim.files.WriteFile(u"C:\\T\\locked.txt", "x");
  sim.files.DenyAccess(u"C:\\T\\locked.txt");
  EXPECT_EQ(files.PathKindU(u"C:\\T\\f.txt"), 1);
  EXPECT_EQ(files.PathKindU(u"C:\\T"), 2);
  EXPECT_EQ(files.PathKindU(u"C:\\T\\"), 2);
  EXPECT_EQ(files.PathKindU(u"C:\\T\\none"), 0);
  EXPECT_TRUE(files.FileExistsU(u"C:\\T\\locked.txt"));  // there, but protected
  EXPECT_FALSE(files.FolderExistsU(u"C:\\T\\f.txt"));
  EXPECT_EQ(files.FileLenU(u"C:\\T\\none"), -1);
}

TEST_F(FoldersTest, ExistenceOfRelativeNamesAndPatterns) {
  sim.files.WriteFile(u"C:\\T\\f.txt", "x");
  ASSERT_EQ(sim.files.SetCurrentDirectory(u"C:\\T"), 0u);
  EXPECT_TRUE(files.FileExistsU(u"f.txt"));
  EXPECT_FALSE(files.FileExistsU(u"g.txt"));
  EXPECT_TRUE(files.FileExistsU(u"C:\\T\\*.txt"));
  EXPECT_FALSE(files.FileExistsU(u"C:\\T\\*.dat"));
}

TEST_F(FoldersTest, AttributesReadAndSet) {
  sim.files.WriteFile(u"C:\\T\\f.txt", "x");
  EXPECT_EQ(files.GetAttr(u"C:\\T\\f.txt"), attr::kArchive);
  EXPECT_TRUE(files.SetAttrU(u"C:\\T\\f.txt", attr::kReadOnly | attr::kHidden));
  EXPECT_EQ(files.GetAttr(u"C:\\T\\f.txt"), attr::kReadOnly | attr::kHidden);
  EXPECT_TRUE(files.SetAttrU(u"C:\\T\\f.txt", 0));
  EXPECT_EQ(files.GetAttr(u"C:\\T\\f.txt"), 0u);  // "normal" alone reads as 0
  EXPECT_FALSE(files.SetAttrU(u"C:\\T\\none", 0));
  EXPECT_EQ(ErrorNumberOf([&] { files.GetAttr(u"C:\\T\\none"); }), 53);
}

TEST_F(FoldersTest, KillOneFile) {
  sim.files.WriteFile(u"C:\\T\\f.txt", "x");
  EXPECT_TRUE(files.Kill(u"C:\\T\\f.txt"));
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\f.txt"));
  EXPECT_EQ(ErrorNumberOf([&] { files.Kill(u"C:\\T\\f.txt"); }), 53);
  EXPECT_EQ(ErrorNumberOf([&] { files.Kill(u"C:\\T"); }), 53);  // a folder
  sim.files.WriteFile(u"C:\\T\\busy.txt", "x");
  sim.files.LockFile(u"C:\\T\\busy.txt");
  try {
    files.Kill(u"C:\\T\\busy.txt");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(e.number, kGeneralFileError);
    EXPECT_EQ(e.description, u"UniRemoveFile error 32");
  }
}

// Clean-up deletes what is there and passes over the rest without raising.
TEST_F(FoldersTest, DeleteQuietlyNeverRaises) {
  sim.files.WriteFile(u"C:\\T\\f.txt", "x");
  sim.files.WriteFile(u"C:\\T\\busy.txt", "x");
  sim.files.LockFile(u"C:\\T\\busy.txt");
  sim.files.WriteFile(u"C:\\T\\ro.txt", "x");
  sim.files.SetAttributes(u"C:\\T\\ro.txt", attr::kReadOnly);
  EXPECT_NO_THROW(files.DeleteQuietly(u"C:\\T\\f.txt"));
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\f.txt"));
  for (const char16_t* left : {u"C:\\T\\f.txt", u"C:\\T\\none\\g.txt", u"C:\\T",
                               u"C:\\T\\busy.txt", u"C:\\T\\ro.txt"}) {
    EXPECT_NO_THROW(files.DeleteQuietly(left)) << text::ToUtf8(left);
  }
  EXPECT_TRUE(sim.files.Exists(u"C:\\T\\busy.txt"));
  EXPECT_TRUE(sim.files.Exists(u"C:\\T\\ro.txt"));  // as Windows leaves a read-only file
  EXPECT_TRUE(sim.files.Exists(u"C:\\T"));
}

TEST_F(FoldersTest, KillWithAPatternDeletesMatchesInOneFolder) {
  for (const char16_t* name : {u"a.tmp", u"B.TMP", u"keep.txt", u"sub\\deep.tmp"})
    sim.files.WriteFile(u"C:\\T\\k\\" + Text(name), "x");
  sim.files.SetAttributes(u"C:\\T\\k\\a.tmp", attr::kReadOnly);
  EXPECT_TRUE(files.Kill(u"C:\\T\\k\\*.tmp"));
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\k\\a.tmp"));
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\k\\B.TMP"));
  EXPECT_TRUE(sim.files.Exists(u"C:\\T\\k\\keep.txt"));
  EXPECT_TRUE(sim.files.Exists(u"C:\\T\\k\\sub\\deep.tmp"));
  EXPECT_TRUE(files.Kill(u"C:\\T\\k\\*.none"));
  EXPECT_FALSE(files.Kill(u"C:\\T\\missing\\*.tmp"));
}

TEST_F(FoldersTest, MkDirAndRmDir) {
  EXPECT_TRUE(files.MkDir(u"C:\\T\\new\\"));
  EXPECT_TRUE(sim.files.IsFolder(u"C:\\T\\new"));
  EXPECT_EQ(ErrorNumberOf([&] { files.MkDir(u"C:\\T\\new"); }), 58);
  EXPECT_EQ(ErrorNumberOf([&] { files.MkDir(u"C:\\T\\no\\such"); }), 53);
  sim.files.WriteFile(u"C:\\T\\new\\f.txt", "x");
  EXPECT_EQ(ErrorNumberOf([&] { files.RmDir(u"C:\\T\\new"); }), kGeneralFileError);
  sim.files.DeleteFile(u"C:\\T\\new\\f.txt");
  EXPECT_TRUE(files.RmDir(u"C:\\T\\new"));
  EXPECT_EQ(ErrorNumberOf([&] { files.RmDir(u"C:\\T\\new"); }), 53);
}

TEST_F(FoldersTest, CreateFolderPathCreatesMissingLevelsTopFirst) {
  EXPECT_TRUE(files.CreateFolderPath(u"C:\\T\\a\\b\\c\\", true, attr::kHidden));
  EXPECT_EQ(files.CreatedFolders(), (Paths{u"C:\\T\\a", u"C:\\T\\a\\b", u"C:\\T\\a\\b\\c"}));
  EXPECT_EQ(sim.files.AttributesOf(u"C:\\T\\a\\b") & attr::kHidden, attr::kHidden);
  EXPECT_FALSE(files.CreateFolderPath(u"C:\\T\\a\\b"));  // exists in full
  EXPECT_TRUE(files.CreateFolderPath(u"C:\\T\\x\\y\\z", false, 0, true));
  EXPECT_EQ(files.CreatedFolders(), Paths{u"C:\\T\\x"});
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\x\\y"));
  sim.files.DenyAccess(u"C:\\T\\denied");
  EXPECT_FALSE(files.CreateFolderPath(u"C:\\T\\denied\\q"));
}

TEST_F(FoldersTest, FolderWriteTestLeavesNothingBehind) {
  for (int mode : {1, 2, 3}) {
    EXPECT_TRUE(files.FolderWriteTest(u"C:\\T", mode)) << mode;
    std::vector<platform::FindEntry> entries;
    sim.files.Find(u"C:\\T\\*", entries);
    EXPECT_EQ(entries.size(), 2u) << mode;  // "." and ".." only
  }
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
}

TEST_F(FoldersTest, FolderWriteTestCreatesOnlyTheFirstMissingLevel) {
  std::vector<std::pair<bool, bool>> seen;
  sim.ui.on_pump = [&] {
    seen.push_back({sim.files.Exists(u"C:\\T\\m1"), sim.files.Exists(u"C:\\T\\m1\\m2")});
  };
  EXPECT_TRUE(files.FolderWriteTest(u"C:\\T\\m1\\m2", 3));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), std::make_pair(true, false));
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\m1"));
}

TEST_F(FoldersTest, FolderWriteTestFailsCleanly) {
  sim.files.MakeFolder(u"C:\\T\\ro");
  sim.files.DenyAccess(u"C:\\T\\ro");
  EXPECT_FALSE(files.FolderWriteTest(u"C:\\T\\ro", 3));
  EXPECT_FALSE(files.FolderWriteTest(u"C:\\T\\ro\\sub", 2));
  sim.files.AllowAccess(u"C:\\T\\ro");
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\ro\\sub"));
  EXPECT_FALSE(sim.files.Exists(u"C:\\T\\ro\\1928283Test"));
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
}

class FindFilesTest : public FileLayerTest {
 protected:
  FindFilesTest() {
    for (const char16_t* name : {u"notes.txt", u"notes.txt.bak", u"readme.md", u"logfile.dat",
                                 u"mylog.dat", u"sub\\inner.txt", u"sub\\deep\\d.txt",
                                 u"link\\l.txt", u"DISTRIBUTIONS\\x.txt"})
      sim.files.WriteFile(u"C:\\F\\" + Text(name), "12345");
    sim.files.MakeReparsePoint(u"C:\\F\\link");
  }
  Paths Find(const char16_t* patterns, FindKind kind = FindKind::kFiles, bool recurse = false) {
    FindOptions o;
    o.patterns = patterns;
    o.kind = kind;
    o.recurse = recurse;
    files.FindFiles(u"C:\\F\\", o);
    return kind == FindKind::kFolders ? files.FoundFolders() : files.FoundFiles();
  }
};

TEST_F(FindFilesTest, PatternsMatchByPrefixAndExtension) {
  struct Case {
    const char16_t* patterns;
    Paths expected;
  };
  const Case cases[] = {
      {u"*.txt", {u"C:\\F\\notes.txt", u"C:\\F\\notes.txt.bak"}},
      {u"log*.*", {u"C:\\F\\logfile.dat"}},
      {u"*.MD; *.dat", {u"C:\\F\\logfile.dat", u"C:\\F\\mylog.dat", u"C:\\F\\readme.md"}},
      {u"*.md;*.*", {u"C:\\F\\readme.md"}},
      {u"*.*", {u"C:\\F\\logfile.dat", u"C:\\F\\mylog.dat", u"C:\\F\\notes.txt",
                u"C:\\F\\notes.txt.bak", u"C:\\F\\readme.md"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.patterns), c.expected) << text::ToUtf8(c.patterns);
  EXPECT_EQ(files.FoundBytes(), 25u);
}

TEST_F(FindFilesTest, RecursionListsParentsFirstAndSkipsLinks) {
  EXPECT_EQ(Find(u"*.txt", FindKind::kFilesAndFolders, true),
            (Paths{u"C:\\F\\DISTRIBUTIONS", u"C:\\F\\DISTRIBUTIONS\\x.txt", u"C:\\F\\notes.txt",
                   u"C:\\F\\notes.txt.bak", u"C:\\F\\sub", u"C:\\F\\sub\\deep",
                   u"C:\\F\\sub\\deep\\d.txt", u"C:\\F\\sub\\inner.txt"}));
  FindOptions o;
  o.kind = FindKind::kFolders;
  o.recurse = true;
  o.skip_special = true;
  o.include_root = true;
  files.FindFiles(u"C:\\F", o);
  EXPECT_EQ(files.FoundFolders(), (Paths{u"C:\\F\\sub", u"C:\\F\\sub\\deep", u"C:\\F"}));
  EXPECT_TRUE(files.FoundFiles().empty());
}

TEST_F(FindFilesTest, ListsAreCappedAndAppended) {
  FindOptions o;
  o.max_folders = 2;  // the limit of a non-recursive file listing
  files.FindFiles(u"C:\\F", o);
  EXPECT_EQ(files.FoundFiles().size(), 2u);
  o.max_folders = 3;
  o.append = true;
  files.FindFiles(u"C:\\F\\sub", o);
  EXPECT_EQ(files.FoundFiles().back(), u"C:\\F\\sub\\inner.txt");
  EXPECT_EQ(files.FoundFiles().size(), 3u);
  files.FindFiles(u"C:\\F\\sub", o);  // already full: nothing is searched
  EXPECT_EQ(files.FoundFiles().size(), 3u);
  o.recurse = true;
  o.append = false;
  o.max_files = 4;
  files.FindFiles(u"C:\\F", o);
  EXPECT_EQ(files.FoundFiles().size(), 4u);
}

TEST_F(FoldersTest, LongWalksLetMessagesRun) {
  for (int i = 0; i < 250; ++i) sim.files.WriteFile(u"C:\\T\\many\\" + text::FromInt(i), "");
  FindOptions o;
  files.FindFiles(u"C:\\T\\many", o);
  EXPECT_EQ(files.FoundFiles().size(), 250u);
  EXPECT_GE(sim.ui.pump_count, 2);
}

class DeleteTreeTest : public FileLayerTest {
 protected:
  void MakeTree() {
    for (const char16_t* name : {u"a.txt", u"s1\\b.txt", u"s1\\s2\\c.txt", u"s3\\d.txt"})
      sim.files.WriteFile(u"C:\\T\\tree\\" + Text(name), "x");
    sim.files.MakeFolder(u"C:\\T\\tree\\empty");
    sim.files.SetAttributes(u"C:\\T\\tree\\s1\\s2\\c.txt", attr::kReadOnly);
    sim.files.SetAttributes(u"C:\\T\\tree\\s3", attr::kReadOnly | attr::kDirectory);
  }
};

TEST_F(DeleteTreeTest, BothFormsRemoveEverything) {
  for (bool walk : {false, true}) {
    MakeTree();
    EXPECT_TRUE(files.DeleteFolderTree(u"C:\\T\\tree\\", true, walk)) << walk;
    EXPECT_FALSE(sim.files.Exists(u"C:\\T\\tree")) << walk;
    EXPECT_TRUE(files.FoundFolders().empty());
  }
}

TEST_F(DeleteTreeTest, KeepingTheRootEmptiesIt) {
  MakeTree();
  EXPECT_TRUE(files.DeleteFolderTree(u"C:\\T\\tree", false));
  EXPECT_TRUE(sim.files.IsFolder(u"C:\\T\\tree"));
  std::vector<platform::FindEntry> entries;
  sim.files.Find(u"C:\\T\\tree\\*", entries);
  EXPECT_EQ(entries.size(), 2u);
}

TEST_F(DeleteTreeTest, ALockedFileFailsTheDeleteAndStays) {
  for (bool walk : {false, true}) {
    MakeTree();
    sim.files.LockFile(u"C:\\T\\tree\\s1\\b.txt");
    EXPECT_FALSE(files.DeleteFolderTree(u"C:\\T\\tree", true, walk)) << walk;
    EXPECT_TRUE(sim.files.Exists(u"C:\\T\\tree\\s1\\b.txt"));
    EXPECT_FALSE(sim.files.Exists(u"C:\\T\\tree\\s3"));
    sim.files.UnlockFile(u"C:\\T\\tree\\s1\\b.txt");
  }
}

// A chain of folders "d" 300 levels deep below C:\T\chain, with a file at the bottom.
class DeepTreeTest : public FileLayerTest {
 protected:
  DeepTreeTest() {
    sim.files.MakeFolder(Level(300));
    sim.files.WriteFile(Level(300) + u"\\bottom.txt", "x");
  }
  static Text Level(int depth) {
    Text path = u"C:\\T\\chain";
    for (int i = 0; i < depth; ++i) path += u"\\d";
    return path;
  }
  std::vector<std::string> TooDeepLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : logged)
      if (line.find("levels deep") != std::string::npos) lines.push_back(line);
    return lines;
  }
};

TEST_F(DeepTreeTest, WalksStopAt256LevelsAndSaySo) {
  const std::string error = "ERROR: Folder more than 256 levels deep, not entered: " +
                            text::ToUtf8(Level(257));
  FindOptions o;
  o.kind = FindKind::kFolders;
  o.recurse = true;
  files.FindFiles(Level(0), o);
  ASSERT_EQ(files.FoundFolders().size(), 256u);
  EXPECT_EQ(files.FoundFolders().back(), Level(256));
  EXPECT_EQ(TooDeepLines(), std::vector<std::string>{error});

  for (bool walk : {false, true}) {
    logged.clear();
    EXPECT_FALSE(files.DeleteFolderTree(Level(0), true, walk)) << walk;
    EXPECT_EQ(TooDeepLines(), std::vector<std::string>{error}) << walk;
    EXPECT_TRUE(sim.files.Exists(Level(300) + u"\\bottom.txt")) << walk;
  }
}

std::vector<uint8_t> PeHeader(uint16_t machine) {
  std::vector<uint8_t> b(200, 0);
  b[0] = 'M';
  b[1] = 'Z';
  b[60] = 0x80;
  b[0x80] = 'P';
  b[0x81] = 'E';
  b[0x84] = machine & 0xFF;
  b[0x85] = machine >> 8;
  return b;
}

TEST_F(FoldersTest, ExeMachineTypeReadsThePeHeader) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char16_t* expected;
  };
  const Case cases[] = {
      {PeHeader(0x8664), u"AMD64"}, {PeHeader(0x14C), u"x86"}, {PeHeader(0x200), u"IA64"},
      {PeHeader(0x1C0), u"Unknown"}, {Bytes("not an executable"), u"Unknown"},
  };
  for (const Case& c : cases) {
    sim.files.WriteFile(u"C:\\T\\p.exe", c.bytes);
    EXPECT_EQ(files.ExeMachineType(u"C:\\T\\p.exe"), c.expected);
  }
  EXPECT_EQ(files.ExeMachineType(u"C:\\T\\none.exe"), u"Unknown");
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
}

}  // namespace
}  // namespace kvx::fileio::test
