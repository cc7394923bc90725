#include "folders_fixture.h"

namespace kvx::testing {
namespace {

namespace sf = platform::special_folder;

TEST_F(FolderFieldsTest, SystemFoldersComeFromTheShellWithoutTrailingBackslash) {
  const auto& f = context.folders;
  EXPECT_EQ(f.TempFolder, u"C:\\Users\\User\\AppData\\Local\\Temp");
  EXPECT_EQ(f.WindowsFolder, u"C:\\Windows");
  EXPECT_EQ(f.SystemFolder, u"C:\\Windows\\System32");
  EXPECT_EQ(f.SysWow64Folder, u"C:\\Windows\\SysWOW64");
  EXPECT_EQ(f.FontsFolder, u"C:\\Windows\\Fonts");
  EXPECT_EQ(f.CommonAppDataFolder, u"C:\\ProgramData");
  EXPECT_EQ(f.LocalAppDataFolder, u"C:\\Users\\User\\AppData\\Local");
  EXPECT_EQ(f.ScratchFolder, f.TempFolder);
}

TEST_F(FolderFieldsTest, FailingShellFallsBackToDirectoryCallsThenFixedDefaults) {
  for (int csidl : {sf::kWindows, sf::kSystem, sf::kFonts, sf::kCommonAppData}) {
    sim.system.special_folders[csidl] = u"";
  }
  sim.system.version.major = 5;
  Resolve();
  EXPECT_EQ(context.folders.WindowsFolder, u"C:\\Windows");  // GetWindowsDirectoryW
  EXPECT_EQ(context.folders.FontsFolder, u"C:\\WINDOWS\\Fonts");
  EXPECT_EQ(context.folders.CommonAppDataFolder,
            u"C:\\Documents and Settings\\All Users\\Application Data");
}

TEST_F(FolderFieldsTest, ThirtyTwoBitInstallKeepsTheX86ProgramFilesInThe32BitView) {
  EXPECT_EQ(context.folders.ProgramFilesFolder, u"C:\\Program Files (x86)");
  EXPECT_EQ(context.folders.CommonFilesFolder, u"C:\\Program Files (x86)\\Common Files");
  EXPECT_EQ(context.CurrentRegistryView, platform::RegistryView::k32);
}

TEST_F(FolderFieldsTest, SixtyFourBitInstallTakesTheNativeFoldersAndView) {
  context.settings.INSTALLAS64BIT = true;
  Resolve();
  EXPECT_EQ(context.folders.ProgramFilesFolder, u"C:\\Program Files");
  EXPECT_EQ(context.folders.CommonFilesFolder, u"C:\\Program Files\\Common Files");
  EXPECT_EQ(context.CurrentRegistryView, platform::RegistryView::k64);
}

TEST_F(FolderFieldsTest, SixtyFourBitInstallWithoutRegistryValuesCutsTheX86Suffix) {
  sim.registry.DeleteValue(platform::RegistryRoot::kLocalMachine,
                           u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"ProgramFilesDir",
                           platform::RegistryView::k64);
  context.settings.INSTALLAS64BIT = true;
  Resolve();
  EXPECT_EQ(context.folders.ProgramFilesFolder, u"C:\\Program Files");
}

}  // namespace
}  // namespace kvx::testing
