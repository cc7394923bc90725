// The elevated uninstaller takes nothing from a file that accounts other than
// the administrators could have changed, judges paths by what they really
// name, and decides each deletion on the object it opened.
#include <gtest/gtest.h>

#include "tests/unit/uninstaller/uninstaller_fixture.h"

namespace kvx::uninstaller {
namespace {

namespace fr = platform::file_right;
using testing::DataFile;
using testing::kDataPath;
using testing::UninstallerFixture;

constexpr char16_t kFile[] = u"C:\\Program Files (x86)\\Tool\\a.txt";
constexpr char16_t kFolder[] = u"C:\\Program Files (x86)\\Tool";
constexpr char16_t kSet[] = u"C:\\Program Files (x86)\\Tool\\OverwriteFileBackups\\1";
constexpr char16_t kIndex[] = u"C:\\Program Files (x86)\\Tool\\OverwriteFileBackups\\1\\ovindex.dat";
constexpr char16_t kSub[] = u"C:\\Program Files (x86)\\Tool\\Sub";
constexpr char16_t kSecond[] = u"C:\\Program Files (x86)\\Tool\\Sub\\b.txt";
const std::string kFileLine = "C:\\Program Files (x86)\\Tool\\a.txt\r\n";

struct Refusal {
  UninstallExit exit;
  std::string reason;
};

Refusal RunCollecting(UninstallerFixture& f) {
  text::Text refusal;
  const UninstallExit exit = RunUninstaller(
      f.windows.platform(),
      u"\"" + f.windows.system.module_file_name + u"\" " + kDataPath + u" /AUTO", nullptr, &refusal);
  return {exit, text::ToUtf8(refusal)};
}

void ExpectNothingChanged(UninstallerFixture& f, const Refusal& result, const std::string& what,
                          const std::string& reason) {
  EXPECT_EQ(result.exit, UninstallExit::kFailed) << what;
  EXPECT_EQ(result.reason.rfind("Uninstall refused, nothing was changed: " + reason, 0), 0u)
      << what << ": " << result.reason;
  EXPECT_TRUE(f.Exists(kFile)) << what;
  EXPECT_TRUE(f.Exists(kDataPath)) << what;
}

TEST(UninstallerTrustTest, RefusesADataFileOrBackupSetOthersCanChange) {
  const struct {
    const char* what;
    const char16_t* granted;
    uint32_t rights;
    const char* reason;
  } cases[] = {
      {"data file users may write", kDataPath, fr::kWriteData, "the uninstall data file can be"},
      {"data file users may re-permit", kDataPath, fr::kWriteDac, "the uninstall data file can be"},
      {"folder users may empty", kFolder, fr::kDeleteChild, "the uninstall data file can be"},
      {"index users may append to", kIndex, fr::kAppendData, "a backup set can be"},
      {"set folder users may add to", kSet, fr::kWriteData, "a backup set can be"},
  };
  for (const auto& c : cases) {
    UninstallerFixture f;
    f.windows.files.WriteFile(kFile, "a");
    f.windows.files.WriteFile(std::u16string(kSet) + u"\\b.txt", "old");
    f.windows.files.WriteFile(kIndex, "b.txt<TO>C:\\Shared\\b.txt\r\n");
    f.WriteData(DataFile(kFileLine, "", "OVFOLDERNUM:1\r\n"));
    f.windows.files.GrantUsers(c.granted, c.rights);
    ExpectNothingChanged(f, RunCollecting(f), c.what, c.reason);
    EXPECT_TRUE(f.Exists(u"C:\\Program Files (x86)\\Tool\\OverwriteFileBackups\\1\\b.txt")) << c.what;
  }
}

// Reading rights alone, or rights of the administrators, are no reason.
TEST(UninstallerTrustTest, ReadableDataFilesAreUsed) {
  UninstallerFixture f;
  f.windows.files.WriteFile(kFile, "a");
  f.WriteData(DataFile(kFileLine));
  f.windows.files.GrantUsers(kDataPath, fr::kGenericRead);
  EXPECT_EQ(RunCollecting(f).exit, UninstallExit::kComplete);
  EXPECT_FALSE(f.Exists(kFile));
}

TEST(UninstallerTrustTest, RefusesPathsOffTheRails) {
  const struct {
    const char* what;
    std::string files;
    std::string misc;
    std::string index;
  } cases[] = {
      {"short name of Program Files", kFileLine + "C:\\PROGRA~2\\*.txt\r\n", "", ""},
      {"short name of a created folder", kFileLine + "--SETUPCREATEDFOLDERSFLAG--\r\nC:\\PROGRA~2\r\n", "", ""},
      {"administrative share", kFileLine + "\\\\localhost\\C$\\Program Files (x86)\\victim.txt\r\n", "", ""},
      {"network path", kFileLine + "\\\\server\\share\\victim.txt\r\n", "", ""},
      {"Sysnative", kFileLine + "C:\\Windows\\Sysnative\\drivers\\victim.sys\r\n", "", ""},
      {"trailing dot", kFileLine + "C:\\Windows.\\*.*\r\n", "", ""},
      {"index line naming a system folder", kFileLine, "OVFOLDERNUM:1\r\n",
       "b.txt<TO>C:\\Windows\r\n"},
      {"index line naming a share", kFileLine, "OVFOLDERNUM:1\r\n",
       "b.txt<TO>\\\\localhost\\C$\\Windows\\b.txt\r\n"},
      {"index line with a short name", kFileLine, "OVFOLDERNUM:1\r\n",
       "b.txt<TO>C:\\PROGRA~2\r\n"},
      {"index line leaving its set", kFileLine, "OVFOLDERNUM:1\r\n",
       "..\\..\\Uninstall-Tool.exe<TO>C:\\Shared\\b.txt\r\n"},
      {"index line without a place", kFileLine, "OVFOLDERNUM:1\r\n", "b.txt\r\n"},
  };
  for (const auto& c : cases) {
    UninstallerFixture f;
    f.windows.files.SetShortName(u"C:\\Program Files (x86)", u"PROGRA~2");
    f.windows.files.WriteFile(kFile, "a");
    f.windows.files.WriteFile(u"C:\\Program Files (x86)\\victim.txt", "v");
    f.windows.files.WriteFile(std::u16string(kSet) + u"\\b.txt", "old");
    if (!c.index.empty()) f.windows.files.WriteFile(kIndex, c.index);
    f.WriteData(DataFile(c.files, "", c.misc));
    ExpectNothingChanged(f, RunCollecting(f), c.what, "");
    EXPECT_TRUE(f.Exists(u"C:\\Program Files (x86)\\victim.txt")) << c.what;
    EXPECT_TRUE(f.Exists(u"C:\\Program Files (x86)\\Tool\\OverwriteFileBackups\\1\\b.txt")) << c.what;
  }
}

// The folder is a plain folder when the run looks at it and becomes a
// junction to another place just before the file in it is deleted.
TEST(UninstallerTrustTest, AFolderSwappedForAJunctionAfterTheChecksLeadsNowhere) {
  UninstallerFixture f;
  f.windows.files.WriteFile(u"C:\\Program Files (x86)\\Tool\\Sub\\a.txt", "a");
  f.windows.files.WriteFile(kSecond, "b");
  f.windows.files.WriteFile(u"C:\\Victim\\b.txt", "victim");
  f.WriteData(DataFile("C:\\Program Files (x86)\\Tool\\Sub\\a.txt\r\n"
                       "C:\\Program Files (x86)\\Tool\\Sub\\b.txt\r\n"));
  // The second look at b.txt is the last one before its deletion.
  auto& files = f.windows.files;
  files.BeforeNextCallOn("GetAttributes", kSecond, [&files] {
    files.BeforeNextCallOn("GetAttributes", kSecond,
                           [&files] { files.MakeJunction(kSub, u"C:\\Victim"); });
  });
  EXPECT_EQ(RunCollecting(f).exit, UninstallExit::kComplete);
  EXPECT_EQ(files.ReadText(u"C:\\Victim\\b.txt"), "victim");
}

// The same for a folder: the folder that holds an emptied folder becomes a
// junction to another place just before the emptied folder is removed.
TEST(UninstallerTrustTest, AFolderSwappedForAJunctionBeforeAFolderRemovalLeadsNowhere) {
  constexpr char16_t kInner[] = u"C:\\Program Files (x86)\\Tool\\Sub\\Inner";
  UninstallerFixture f;
  auto& files = f.windows.files;
  files.MakeFolder(kInner);
  files.MakeFolder(u"C:\\Victim\\Inner");
  f.WriteData(DataFile("C:\\Program Files (x86)\\Tool\\Sub\r\n"));
  // Whichever call removes the folder finds the junction already there.
  bool made = false;
  const auto swap = [&files, &made] {
    if (!made) files.MakeJunction(kSub, u"C:\\Victim");
    made = true;
  };
  files.BeforeNextCallOn("RemoveDirectory", kInner, swap);
  files.BeforeNextCallOn("OpenForDeletion", kInner, swap);
  RunCollecting(f);
  EXPECT_TRUE(made);
  EXPECT_TRUE(f.Exists(u"C:\\Victim\\Inner"));
}

}  // namespace
}  // namespace kvx::uninstaller
