#include "install/backups.h"

#include <gtest/gtest.h>

#include "tests/unit/install/backups_fixture.h"

namespace kvx::testing {
namespace {

using install::BackupOverwrittenFile;
using install::BackupSystemFile;
namespace attr = platform::file_attribute;

const text::Text kOverwriteRoot = In(kProgram, u"OverwriteFileBackups");
const text::Text kSystemRoot = In(kProgram, u"SystemFileBackups");

class BackupsTest : public BackupsFixture, public ::testing::Test {
 protected:
  std::string Index(text::TextView set_folder) { return Read(In(set_folder, u"ovindex.dat")); }
};

TEST_F(BackupsTest, SameNamesAreNumberedAfterTheWholeName) {
  const text::Text folders[] = {u"C:\\A", u"C:\\B", u"C:\\C"};
  for (const auto& folder : folders) Write(In(folder, u"a.dll"), text::ToUtf8(folder));
  for (const auto& folder : folders) BackupOverwrittenFile(context, In(folder, u"a.dll"));

  const text::Text set = In(kOverwriteRoot, u"1");
  EXPECT_EQ(Read(In(set, u"a.dll")), "C:\\A");
  EXPECT_EQ(Read(In(set, u"a.dll1")), "C:\\B");
  EXPECT_EQ(Read(In(set, u"a.dll2")), "C:\\C");
  EXPECT_EQ(Index(set),
            "a.dll<TO>C:\\A\\a.dll\r\na.dll1<TO>C:\\B\\a.dll\r\na.dll2<TO>C:\\C\\a.dll\r\n");
  EXPECT_TRUE(Logged("A file with that name already exists in the backup folder - renaming"));
  EXPECT_EQ(context.records.OverwriteBackups.number, 1);
  EXPECT_EQ(context.records.SystemBackups.number, 0);
}

// Each run takes the lowest free number below an existing parent folder.
TEST_F(BackupsTest, SetNumberIsTheLowestFreeOne) {
  struct Case {
    std::vector<const char16_t*> existing;  // below the parent; empty list: no parent
    bool parent = true;
    const char16_t* number;
    const char* log_line;
  } cases[] = {
      {{}, false, u"1", "Make SystemFileBackups folder"},
      {{}, true, u"1", "Make SystemFileBackups #1 folder"},
      {{u"1"}, true, u"2", "Make SystemFileBackups #2 folder"},
      {{u"1", u"3"}, true, u"2", "SystemFileBackups #2 folder created"},
      {{u"1", u"2\\x"}, true, u"3", "Make SystemFileBackups #3 folder"},
  };
  for (const auto& c : cases) {
    BackupsFixture run;
    if (c.parent) run.sim.files.MakeFolder(kSystemRoot);
    for (auto name : c.existing) run.sim.files.MakeFolder(In(kSystemRoot, name));
    run.Write(In(kSysWow64, u"k.dll"), "k");
    BackupSystemFile(run.context, In(kSystem32, u"k.dll"), false);
    EXPECT_EQ(text::FromInt(run.context.records.SystemBackups.number), c.number) << c.log_line;
    EXPECT_EQ(run.Read(In(In(kSystemRoot, c.number), u"k.dll")), "k") << c.log_line;
    EXPECT_TRUE(run.Logged(c.log_line)) << c.log_line;
  }
}

TEST_F(BackupsTest, SecondInstallKeepsTheSealedParentAndAddsSetTwo) {
  Write(In(kProgram, u"readme.txt"), "v1");
  BackupOverwrittenFile(context, In(kProgram, u"readme.txt"));
  install::SealBackupSets(context);

  EngineContext second(sim.platform());
  second.folders = context.folders;
  Write(In(kProgram, u"readme.txt"), "v2");
  BackupOverwrittenFile(second, In(kProgram, u"readme.txt"));
  EXPECT_EQ(second.records.OverwriteBackups.number, 2);
  EXPECT_EQ(Read(In(kOverwriteRoot, u"2\\readme.txt")), "v2");
  EXPECT_EQ(Read(In(kOverwriteRoot, u"1\\readme.txt")), "v1");
  // Not recreated: still hidden from the first install.
  EXPECT_TRUE(sim.files.AttributesOf(kOverwriteRoot) & attr::kHidden);
}

TEST_F(BackupsTest, SealingClosesIndexesAndHidesTheSets) {
  Write(In(kProgram, u"a.txt"), "a");
  Write(In(kSystem32, u"s.dll"), "s");
  BackupOverwrittenFile(context, In(kProgram, u"a.txt"));
  BackupSystemFile(context, In(kSystem32, u"s.dll"), false);
  install::SealBackupSets(context);

  for (const auto& root : {kOverwriteRoot, kSystemRoot}) {
    EXPECT_TRUE(sim.files.AttributesOf(In(root, u"1\\ovindex.dat")) & attr::kReadOnly);
    EXPECT_TRUE(sim.files.AttributesOf(In(root, u"1")) & attr::kHidden);
    EXPECT_TRUE(sim.files.AttributesOf(root) & attr::kHidden);
  }
  EXPECT_EQ(context.records.OverwriteBackups.index_slot, 0);
  EXPECT_EQ(context.records.SystemBackups.index_slot, 0);
  for (auto line : {"Make overwrite index file read-only", "Make OverwriteFileBackups folder hidden",
                    "Make SystemFileBackups index file read-only",
                    "Make SystemFileBackups folder hidden"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
}

TEST_F(BackupsTest, ClosedIndexIsReopenedForAppend) {
  Write(In(kProgram, u"a.txt"), "a");
  Write(In(kProgram, u"b.txt"), "b");
  BackupOverwrittenFile(context, In(kProgram, u"a.txt"));
  install::SealBackupSets(context);
  BackupOverwrittenFile(context, In(kProgram, u"b.txt"));

  EXPECT_TRUE(Logged("Open OverwriteFileBackups index file for append"));
  EXPECT_EQ(Index(In(kOverwriteRoot, u"1")),
            "a.txt<TO>C:\\Program Files\\Acme\\a.txt\r\nb.txt<TO>C:\\Program Files\\Acme\\b.txt\r\n");
}

TEST_F(BackupsTest, IndexCarriesTheDefinitionEncodingsMark) {
  context.files.SetDefaultTextEncoding(fileio::TextEncoding::kUtf16Le);
  Write(In(kProgram, u"a.txt"), "a");
  BackupOverwrittenFile(context, In(kProgram, u"a.txt"));
  const auto bytes = sim.files.ReadFile(In(kOverwriteRoot, u"1\\ovindex.dat"));
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[2], 'a');
}

TEST_F(BackupsTest, FailedCopyRecordsNothing) {
  EXPECT_TRUE(BackupOverwrittenFile(context, In(kProgram, u"missing.txt")).empty());
  EXPECT_EQ(Index(In(kOverwriteRoot, u"1")), "");
  EXPECT_EQ(context.records.OverwriteBackups.count, 0);
}

// System32 seen by this 32-bit engine: SysWOW64 unless redirection is off.
TEST(SystemBackupsTest, CopiesFromTheSystemFolderTheRedirectionReaches) {
  struct Case {
    bool windows_64, redirection_off, is_64bit;
    const char* content;
    const char* index_line;
  } cases[] = {
      {true, false, false, "wow", "s.dll<TO>C:\\Windows\\System32\\s.dll\r\n"},
      {true, true, true, "native", "s.dll<TO>C:\\Windows\\System32\\s.dll<64BIT>\r\n"},
      {false, false, false, "native", "s.dll<TO>C:\\Windows\\System32\\s.dll\r\n"},
  };
  for (const auto& c : cases) {
    BackupsFixture run(c.windows_64);
    run.Write(In(kSystem32, u"s.dll"), "native");
    if (c.windows_64) run.Write(In(kSysWow64, u"s.dll"), "wow");
    if (c.redirection_off) run.context.platform.files.DisableRedirection();
    BackupSystemFile(run.context, In(kSystem32, u"s.dll"), c.is_64bit);
    EXPECT_EQ(run.Read(In(kSystemRoot, u"1\\s.dll")), c.content) << c.index_line;
    EXPECT_EQ(run.Read(In(kSystemRoot, u"1\\ovindex.dat")), c.index_line);
  }
}

TEST_F(BackupsTest, RestoreTakesTheNewestBackupAndDropsItsIndexLine) {
  const text::Text target = In(kSystem32, u"x.dll");
  const text::Text seen = In(kSysWow64, u"x.dll");  // what this 32-bit engine reaches
  const text::Text set = In(kSystemRoot, u"1");
  Write(seen, "first");
  BackupSystemFile(context, target, false);
  Write(seen, "second");
  BackupSystemFile(context, target, false);
  Write(seen, "broken");

  EXPECT_TRUE(install::RestoreSystemFile(context, target));
  EXPECT_EQ(Read(In(kSysWow64, u"x.dll")), "second");
  EXPECT_FALSE(Exists(In(set, u"x.dll1")));
  EXPECT_EQ(Index(set), "x.dll<TO>C:\\Windows\\System32\\x.dll\r\n");
  EXPECT_TRUE(Logged("Restoring file from SystemFileBackups folder to original location"));
  EXPECT_TRUE(Logged("Deleting file from SystemFileBackups folder"));

  // The last backup going back takes the set and its parent with it.
  EXPECT_TRUE(install::RestoreSystemFile(context, target));
  EXPECT_EQ(Read(In(kSysWow64, u"x.dll")), "first");
  EXPECT_FALSE(Exists(kSystemRoot));
  EXPECT_EQ(context.records.SystemBackups.number, 0);
  EXPECT_FALSE(install::RestoreSystemFile(context, target));

  // A later backup of the run starts afresh.
  BackupSystemFile(context, target, false);
  EXPECT_EQ(Read(In(set, u"x.dll")), "first");
  EXPECT_EQ(context.records.SystemBackups.number, 1);
}

}  // namespace
}  // namespace kvx::testing
