// What the upgrade takes over from the old version and tidies after it: its
// registry lines, its left-behind overwrite backups, and the post-copy records.
#include <gtest/gtest.h>

#include "install/install_sequence_internal.h"
#include "tests/unit/install/upgrade_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;

class OldVersionTest : public UpgradeFixture {};

TEST_F(OldVersionTest, RegistryLinesAreTakenOverExceptTheOldUninstallEntry) {
  WriteOldData("9.0",
               "<REGISTRY>\r\nDELETEKEY:HKEY_CURRENT_USER\\Software\\Tool\r\n"
               "DeleteKey:HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
               "Uninstall\\Tool 1.0\r\n"
               "DELETEKEY:[64BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\"
               "CURRENTVERSION\\UNINSTALL\\Tool 1.0\r\n"
               "DELETEVALUE:HKEY_CURRENT_USER\\Software\\Tool<VALUE>Last\r\n</REGISTRY>\r\n"
               "DELETEKEY:HKEY_CURRENT_USER\\Software\\After\r\n");
  install::TakeOverOldRegistryLines(context, kOldData);
  EXPECT_EQ(context.records.OldVersionRegistryLines,
            (std::vector<Text>{u"DELETEKEY:HKEY_CURRENT_USER\\Software\\Tool",
                               u"DELETEVALUE:HKEY_CURRENT_USER\\Software\\Tool<VALUE>Last"}));
}

TEST_F(OldVersionTest, UnreadableRegistryLinesEndTheRunWithThirteen) {
  context.settings.RunMode = RunMode::kVerySilent;
  EXPECT_EQ(Ends([&] { install::TakeOverOldRegistryLines(context, kOldData); }),
            ExitCode::kOldRegistryUnreadable);
  EXPECT_EQ(SplitCrLf(ReadText(InTemp(u"kvxreturnerror.dat"))).at(0),
            u"An error occurred while getting the old version's registry lines.");
}

TEST_F(OldVersionTest, LeftBehindBackupSetsAndTheOldFolderAreRemoved) {
  sim.files.WriteFile(Old(u"OverwriteFileBackups\\2\\ovindex.dat"), "x");
  sim.files.WriteFile(Old(u"OverwriteFileBackups\\2\\Sub\\1.bak"), "x");
  sim.files.WriteFile(Old(u"OverwriteFileBackups\\5\\1.bak"), "not this run's");
  sim.files.DeleteFile(kOldUninstaller);
  context.upgrade.OvFolderNumbers = u"2, 5";
  install::RemoveLeftBehindBackups(context);
  EXPECT_FALSE(sim.files.Exists(kOldFolder));
  EXPECT_TRUE(
      Logged(" - Old version affected OverwriteFileBackups folder found left-behind: "
             "C:\\Program Files\\Tool 1.0\\OverwriteFileBackups\\2"));
  EXPECT_TRUE(
      Logged(" - There are no more OverwriteFileBackups subfolders, so attemping removal "
             "of parent OFB folder"));
}

TEST_F(OldVersionTest, BackupSetOutsideTheListStaysAndSoDoesItsParent) {
  sim.files.WriteFile(Old(u"OverwriteFileBackups\\2\\1.bak"), "x");
  sim.files.WriteFile(Old(u"OverwriteFileBackups\\7\\1.bak"), "another set");
  context.upgrade.OvFolderNumbers = u"2,..\\..";
  install::RemoveLeftBehindBackups(context);
  EXPECT_FALSE(sim.files.Exists(Old(u"OverwriteFileBackups\\2")));
  EXPECT_EQ(sim.files.ReadText(Old(u"OverwriteFileBackups\\7\\1.bak")), "another set");
  EXPECT_TRUE(sim.files.Exists(kOldUninstaller));
}

TEST_F(OldVersionTest, PostcopyRecordsFilesLeftInPlaceAndQueuesTheExternalProgram) {
  const Text kept = Old(u"Data\\kept.db");
  AddItem(kept, kept);
  context.items.upgrade_files[0].mode = install::kUpgradeViaUninstallData;
  sim.files.WriteFile(InTemp(u"kvxun-if.dat"), "  " + text::ToUtf8(kept) + "  \r\n\r\n");
  context.settings.ExternalUpgradeCommand = u"C:\\Tools\\migrate.exe /quiet";
  context.items.run_programs.push_back({u"C:\\Program Files\\Tool 2.0\\app.exe", false, false});
  install::sequence::PostcopyUpgradeProcessing(context);
  EXPECT_EQ(context.records.CreatedFolders, (std::vector<Text>{Old(u"Data")}));
  EXPECT_EQ(context.records.InstalledFiles, (std::vector<Text>{kept}));
  EXPECT_FALSE(sim.files.Exists(InTemp(u"kvxun-if.dat")));
  ASSERT_EQ(context.items.run_programs.size(), 2u);
  EXPECT_EQ(context.items.run_programs[0].command,
            u"C:\\Tools\\migrate.exe /quiet C:\\Program Files\\Tool 2.0");
  EXPECT_TRUE(context.items.run_programs[0].wait);
}

TEST_F(OldVersionTest, SourcesTheUserChangedInTheVirtualStoreAreCarriedFromThere) {
  const Text store = u"C:\\Users\\User\\AppData\\Local\\VirtualStore\\Program Files\\Tool 1.0";
  sim.files.WriteFile(store + u"\\settings.ini", "the user's settings");
  AddItem(u"settings.ini", u"settings.ini");
  AddItem(u"other.ini", u"other.ini");
  install::sequence::CompleteUpgradePaths(context);
  EXPECT_EQ(context.items.upgrade_files[0].source, store + u"\\settings.ini");
  EXPECT_EQ(context.items.upgrade_files[0].target, In(u"settings.ini"));
  EXPECT_EQ(context.items.upgrade_files[1].source, Old(u"other.ini"));
}

}  // namespace
}  // namespace kvx::testing
