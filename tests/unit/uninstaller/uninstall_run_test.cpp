#include "uninstaller/uninstall_run.h"

#include <gtest/gtest.h>

#include "tests/unit/uninstaller/uninstaller_fixture.h"

namespace kvx::uninstaller {
namespace {

using testing::DataFile;
using testing::kDataPath;
using testing::UninstallerFixture;

constexpr char16_t kFile[] = u"C:\\Program Files (x86)\\Tool\\a.txt";
constexpr char16_t kPattern[] = u"C:\\Program Files (x86)\\Tool\\Logs\\one.log";
constexpr char16_t kKept[] = u"C:\\Program Files (x86)\\Tool\\keep.ini";

TEST(UninstallerRunTest, RemovesFilesFoldersRegistryAndItsDataFile) {
  UninstallerFixture f;
  f.windows.files.WriteFile(kFile, "a");
  f.windows.files.WriteFile(kPattern, "log");
  f.windows.files.WriteFile(kKept, "k");
  f.windows.registry.PutString(platform::RegistryRoot::kCurrentUser, u"Software\\Tool", u"v", u"1");
  f.WriteData(DataFile(
      "C:\\Program Files (x86)\\Tool\\a.txt\r\nKEEP:C:\\Program Files (x86)\\Tool\\keep.ini\r\n"
      "C:\\Program Files (x86)\\Tool\\keep.ini\r\nC:\\Program Files (x86)\\Tool\\Logs\\*.log\r\n"
      "--SETUPCREATEDFOLDERSFLAG--\r\nC:\\Program Files (x86)\\Tool\\Logs\r\n",
      "DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\Tool<VALUE>v\r\n"
      "DELETEKEY:[32BIT]HKEY_CURRENT_USER\\Software\\Tool\r\n"));
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  EXPECT_FALSE(f.Exists(kFile));
  EXPECT_FALSE(f.Exists(kPattern));
  EXPECT_FALSE(f.Exists(u"C:\\Program Files (x86)\\Tool\\Logs"));
  EXPECT_TRUE(f.Exists(kKept));
  EXPECT_FALSE(f.Exists(kDataPath));
  EXPECT_FALSE(f.windows.registry.HasKey(platform::RegistryRoot::kCurrentUser, u"Software\\Tool"));
  EXPECT_TRUE(f.windows.ui.shown.empty());
  EXPECT_FALSE(f.windows.processes.NamedMutexExists(u"KVXUNINSTALL"));
}

// Font values are recorded with their view in front of the key word, as the
// file phase writes them, on 64-bit Windows in both views: both reach the one
// Fonts key the views share, so the second finds the value gone already.
TEST(UninstallerRunTest, FontValuesGoFromTheViewsTheyWereWrittenIn) {
  UninstallerFixture f;
  const auto machine = platform::RegistryRoot::kLocalMachine;
  constexpr char16_t kFonts[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
  f.windows.registry.PutString(machine, kFonts, u"Tool Sans (TrueType)", u"toolsans.ttf");
  f.windows.registry.PutString(machine, kFonts, u"Arial (TrueType)", u"arial.ttf");
  f.WriteData(DataFile(
      "", "[64BIT]DELETEVALUE:HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\Fonts"
          "<VALUE>Tool Sans (TrueType)\r\n"
          "[32BIT]DELETEVALUE:HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\Fonts"
          "<VALUE>Tool Sans (TrueType)\r\n"));
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  EXPECT_FALSE(f.windows.registry.GetString(machine, kFonts, u"Tool Sans (TrueType)"));
  EXPECT_TRUE(f.windows.registry.GetString(machine, kFonts, u"Arial (TrueType)"));
  EXPECT_FALSE(f.Exists(kDataPath));
}

TEST(UninstallerRunTest, NoRegistrySwitchLeavesTheRegistrySection) {
  UninstallerFixture f;
  f.windows.registry.PutString(platform::RegistryRoot::kCurrentUser, u"Software\\Tool", u"v", u"1");
  f.WriteData(DataFile("", "DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\Software\\Tool<VALUE>v\r\n"));
  EXPECT_EQ(f.Run(u" /AUTO /NS /NR"), UninstallExit::kComplete);
  EXPECT_TRUE(f.windows.registry.GetString(platform::RegistryRoot::kCurrentUser, u"Software\\Tool", u"v"));
  EXPECT_FALSE(f.Exists(kDataPath));
}

TEST(UninstallerRunTest, RefusedDataFilesChangeNothing) {
  const struct {
    const char* name;
    std::string contents;
  } cases[] = {
      {"drive root", DataFile("C:\\\r\n")},
      {"windows folder", DataFile("C:\\Windows\r\n")},
      {"pattern in the system folder", DataFile("C:\\Windows\\System32\\*.dll\r\n")},
      {"program files as created folder", DataFile("--SETUPCREATEDFOLDERSFLAG--\r\nC:\\Program Files (x86)\r\n")},
      {"garbage", "garbage\r\nmore garbage\r\n"},
      {"ten megabytes", std::string(10 << 20, 'x')},
  };
  for (const auto& c : cases) {
    UninstallerFixture f;
    f.windows.files.WriteFile(kFile, "a");
    f.WriteData(c.contents);
    EXPECT_EQ(f.Run(), UninstallExit::kFailed) << c.name;
    EXPECT_TRUE(f.Exists(kFile)) << c.name;
    EXPECT_TRUE(f.Exists(kDataPath)) << c.name;
    EXPECT_TRUE(f.Exists(u"C:\\Windows\\System32")) << c.name;
    EXPECT_TRUE(f.windows.ui.shown.empty()) << c.name;
  }
}

TEST(UninstallerRunTest, NothingIsDeletedThroughAJunction) {
  UninstallerFixture f;
  f.windows.files.WriteFile(u"C:\\Program Files (x86)\\Tool\\Link\\victim.txt", "v");
  f.windows.files.MakeReparsePoint(u"C:\\Program Files (x86)\\Tool\\Link");
  f.WriteData(DataFile("C:\\Program Files (x86)\\Tool\\Link\\victim.txt\r\n"));
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  EXPECT_TRUE(f.Exists(u"C:\\Program Files (x86)\\Tool\\Link\\victim.txt"));
}

TEST(UninstallerRunTest, InteractiveRunsAskAndReport) {
  const struct {
    int answer;
    UninstallExit exit;
    bool data_left;
  } cases[] = {{platform::message_box::kResultYes, UninstallExit::kComplete, false},
               {platform::message_box::kResultNo, UninstallExit::kCancelled, true}};
  for (const auto& c : cases) {
    UninstallerFixture f;
    f.WriteData(DataFile("C:\\Program Files (x86)\\Tool\\a.txt\r\n", "", "LANGUAGENAME:German\r\n"));
    f.windows.ui.answers.push_back(c.answer);
    EXPECT_EQ(f.Run(u""), c.exit);
    EXPECT_EQ(f.Exists(kDataPath), c.data_left);
    ASSERT_FALSE(f.windows.ui.shown.empty());
    EXPECT_EQ(f.windows.ui.shown[0].caption, u"Tool deinstallieren");
  }
}

TEST(UninstallerRunTest, OverwrittenFilesComeBack) {
  UninstallerFixture f;
  const char16_t kSet[] = u"C:\\Program Files (x86)\\Tool\\OverwriteFileBackups\\1";
  f.windows.files.WriteFile(u"C:\\Shared\\common.txt", "new");
  f.windows.files.WriteFile(std::u16string(kSet) + u"\\common.txt", "old");
  f.windows.files.WriteFile(std::u16string(kSet) + u"\\ovindex.dat", "common.txt<TO>C:\\Shared\\common.txt\r\n");
  f.WriteData(DataFile("C:\\Shared\\common.txt\r\n", "", "OVFOLDERNUM:1\r\n"));
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  EXPECT_EQ(f.windows.files.ReadText(u"C:\\Shared\\common.txt"), "old");
  EXPECT_FALSE(f.Exists(u"C:\\Program Files (x86)\\Tool\\OverwriteFileBackups"));
}

// The tool goes only into the folder the engine made for it: never into the
// shared temp folder, a missing folder or one reached through a link.
TEST(UninstallerRunTest, GetSetAclWritesTheToolIntoTheNamedFolderOnly) {
  constexpr char16_t kFolder[] = u"C:\\Windows\\Temp\\KVXSetACL1";
  struct Case {
    const char16_t* arguments;
    bool folder_exists, folder_is_link;
    UninstallExit exit;
  } cases[] = {
      {u" /GETSETACL \"C:\\Windows\\Temp\\KVXSetACL1\"", true, false, UninstallExit::kComplete},
      {u" /GETSETACL C:\\Windows\\Temp\\KVXSetACL1", true, false, UninstallExit::kComplete},
      {u" /GETSETACL", true, false, UninstallExit::kFailed},
      {u" /GETSETACL \"C:\\Windows\\Temp\\KVXSetACL1\"", false, false, UninstallExit::kFailed},
      {u" /GETSETACL \"C:\\Windows\\Temp\\KVXSetACL1\"", true, true, UninstallExit::kFailed},
      {u" /GETSETACL \"KVXSetACL1\"", true, false, UninstallExit::kFailed},
  };
  for (const auto& c : cases) {
    UninstallerFixture f;
    f.windows.system.rc_data[30] = {'M', 'Z', 'a', 'c', 'l'};
    if (c.folder_exists) f.windows.files.MakeFolder(kFolder);
    if (c.folder_is_link) f.windows.files.MakeReparsePoint(kFolder);
    EXPECT_EQ(RunUninstaller(f.windows.platform(), u"\"U.exe\"" + std::u16string(c.arguments)), c.exit)
        << text::ToUtf8(c.arguments);
    const bool written = f.Exists(u"C:\\Windows\\Temp\\KVXSetACL1\\KVX-SetACL.exe");
    EXPECT_EQ(written, c.exit == UninstallExit::kComplete) << text::ToUtf8(c.arguments);
    if (written) EXPECT_EQ(f.windows.files.ReadText(u"C:\\Windows\\Temp\\KVXSetACL1\\KVX-SetACL.exe"), "MZacl");
    EXPECT_TRUE(f.windows.ui.shown.empty()) << "a hidden duty shows no window";
  }
}

}  // namespace
}  // namespace kvx::uninstaller
