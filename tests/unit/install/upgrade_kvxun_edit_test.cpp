// The kvxun method: upgrade items that stay in place are taken out of the old
// version's uninstall data, or protected there by KEEP lines.
#include <gtest/gtest.h>

#include "tests/unit/install/upgrade_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;

constexpr char16_t kData[] = u"C:\\Program Files\\Tool 1.0\\data.db";

class KvxunEditTest : public UpgradeFixture {
 protected:
  void Edit() { install::UpgradeTheFilesNoRemove(context); }
};

TEST_F(KvxunEditTest, ExactLineLeavesTheOldDataAndGoesToTheTakeoverFile) {
  sim.files.WriteFile(kData, "user data");
  WriteOldData("9.0",
               "<UNINSTALLFILES>\r\nC:\\Program Files\\Tool 1.0\\app.exe\r\n"
               "C:\\Program Files\\Tool 1.0\\data.db\r\n</UNINSTALLFILES>\r\n");
  AddItem(kData, kData);
  Edit();
  EXPECT_EQ(Mode(0), install::kUpgradeViaUninstallData);
  EXPECT_EQ(Lines(InTemp(u"kvxun-aff-1.dat")),
            (std::vector<Text>{u"*(Created with KVX Setup 9.0 - https://www.kvxsetup.example)",
                               u"<UNINSTALLFILES>", u"C:\\Program Files\\Tool 1.0\\app.exe",
                               u"</UNINSTALLFILES>"}));
  EXPECT_EQ(Lines(InTemp(u"kvxun-if.dat")), (std::vector<Text>{kData}));
  EXPECT_TRUE(Logged(" - Removed line (exact match): C:\\Program Files\\Tool 1.0\\data.db"));
  EXPECT_TRUE(
      Logged(" - KVXUN Handled Upgrade: C:\\Program Files\\Tool 1.0\\data.db<TO>"
             "C:\\Program Files\\Tool 1.0\\data.db"));
  EXPECT_EQ(sim.files.ReadText(kOldData).find("data.db") != std::string::npos, true)
      << "the old data file itself is replaced only just before the old uninstaller runs";
}

TEST_F(KvxunEditTest, ExactLineWithAnOverwriteBackupUsesTheTempFolder) {
  sim.files.WriteFile(kData, "user data");
  sim.files.WriteFile(Old(u"OverwriteFileBackups\\3\\ovindex.dat"),
                      "C:\\Program Files\\Tool 1.0\\OverwriteFileBackups\\3\\1.bak<TO>"
                      "C:\\Program Files\\Tool 1.0\\Data.db\r\n");
  WriteOldData("9.0",
               "OVFOLDERNUM:3\r\n<UNINSTALLFILES>\r\nC:\\Program Files\\Tool 1.0\\data.db\r\n"
               "</UNINSTALLFILES>\r\n");
  AddItem(kData, kData);
  Edit();
  EXPECT_EQ(Mode(0), install::kUpgradeForcedTempFolder);
  EXPECT_EQ(Lines(InTemp(u"kvxun-aff-1.dat")).at(3), kData);
  EXPECT_TRUE(Lines(InTemp(u"kvxun-if.dat")).empty());
  EXPECT_TRUE(
      Logged(" - An exact match was found on the following line but it was also found in an "
             "overwritefilebackups entry so we will forego kvxun upgrade processing: "
             "C:\\Program Files\\Tool 1.0\\data.db"));
  EXPECT_EQ(context.upgrade.OvFolderNumbers, u"3");
}

TEST_F(KvxunEditTest, PatternItemAgainstAllFilesLineNeedsAKeepLineTheUninstallerUnderstands) {
  struct Case {
    const char* banner;
    int16_t mode;
    bool keep_line;
  } cases[] = {{"8.2", 1, true}, {"9.0", 1, true}, {"8.1", 2, false}, {"10.5", 2, false}};
  const Text pattern = u"C:\\Program Files\\Tool 1.0\\*.dat";
  for (const auto& c : cases) {
    context.items.upgrade_files.clear();
    WriteOldData(c.banner,
                 "<UNINSTALLFILES>\r\nC:\\Program Files\\Tool 1.0\\*.*\r\n</UNINSTALLFILES>\r\n");
    AddItem(pattern, pattern);
    Edit();
    EXPECT_EQ(Mode(0), c.mode) << c.banner;
    const auto edited = Lines(InTemp(u"kvxun-aff-1.dat"));
    std::vector<Text> files_section = {u"<UNINSTALLFILES>", u"C:\\Program Files\\Tool 1.0\\*.*",
                                       u"</UNINSTALLFILES>"};
    if (c.keep_line) files_section.insert(files_section.begin() + 1, u"KEEP:" + pattern);
    EXPECT_EQ(std::vector<Text>(edited.begin() + 1, edited.end()), files_section) << c.banner;
  }
}

TEST_F(KvxunEditTest, TooOldUninstallerIsNamedInTheLog) {
  const Text pattern = u"C:\\Program Files\\Tool 1.0\\*.dat";
  WriteOldData("8.1",
               "<UNINSTALLFILES>\r\nC:\\Program Files\\Tool 1.0\\*.*\r\n</UNINSTALLFILES>\r\n");
  AddItem(pattern, pattern);
  Edit();
  EXPECT_TRUE(Logged(
      " - Needed to add a KEEP directive (via both upgrade/kvxun *.something processingC), but the "
      "Uninstaller version associated with the kvxun file was not v8.2 or greater (detected "
      "version: 8.1), thus processing mode for the following upgrade item was set to 2 for temp "
      "method processing later: C:\\Program Files\\Tool 1.0\\*.dat<TO>C:\\Program Files\\Tool "
      "1.0\\*.dat"));
}

TEST_F(KvxunEditTest, ItemWithoutAnOldLineStaysInPlaceAndMovedItemsUseTheTempFolder) {
  WriteOldData("9.0",
               "<UNINSTALLFILES>\r\nC:\\Program Files\\Tool 1.0\\app.exe\r\n</UNINSTALLFILES>\r\n");
  AddItem(kData, kData);
  AddItem(kData, u"C:\\Program Files\\Tool 2.0\\data.db");
  Edit();
  EXPECT_EQ(Mode(0), install::kUpgradeStaysInPlace);
  EXPECT_EQ(Mode(1), install::kUpgradeViaTempFolder);
}

TEST_F(KvxunEditTest, ForcedCopyPutsEveryItemInTheTempFolder) {
  context.settings.UPGRADEFORCECOPY = true;
  sim.files.WriteFile(kData, "user data");
  WriteOldData("9.0",
               "<UNINSTALLFILES>\r\nC:\\Program Files\\Tool 1.0\\data.db\r\n</UNINSTALLFILES>\r\n");
  AddItem(kData, kData);
  Edit();
  EXPECT_EQ(Mode(0), install::kUpgradeForcedTempFolder);
  EXPECT_TRUE(
      Logged(" - Upgrade Force Copy mode set.  All files will be upgraded by using temp "
             "method with copying."));
}

TEST_F(KvxunEditTest, PatchDataFilesChainedInTheOldDataAreEditedToo) {
  const Text patch_data = u"C:\\Program Files\\Tool 1.0\\KVXun2.dat";
  sim.files.WriteFile(kData, "user data");
  WriteOldData("9.0",
               "<UNINSTALLFILES>\r\n</UNINSTALLFILES>\r\n<RUNPROGRAMS>\r\n"
               "\"C:\\Program Files\\Tool 1.0\\Uninstall-Patch.exe\" C:\\Program Files\\Tool "
               "1.0\\KVXun2.dat /AUTO\r\n</RUNPROGRAMS>\r\n");
  sim.files.WriteFile(
      patch_data,
      "<UNINSTALLFILES>\r\nC:\\Program Files\\Tool 1.0\\data.db\r\n</UNINSTALLFILES>\r\n");
  AddItem(kData, kData);
  Edit();
  EXPECT_EQ(context.upgrade.AffectedUninstallFiles, (std::vector<Text>{kOldData, patch_data}));
  EXPECT_EQ(Lines(InTemp(u"kvxun-aff-2.dat")),
            (std::vector<Text>{u"<UNINSTALLFILES>", u"</UNINSTALLFILES>"}));
  EXPECT_EQ(Mode(0), install::kUpgradeViaUninstallData);
}

TEST_F(KvxunEditTest, UnreadableOldDataEndsTheRunWhenNoCopyCanBeMade) {
  context.settings.RunMode = RunMode::kVerySilent;
  AddItem(kData, kData);  // the old data file does not exist
  EXPECT_EQ(Ends([&] { Edit(); }), ExitCode::kOldUninstallInfoUnusable);
  EXPECT_NE(sim.files.ReadText(InTemp(u"kvxreturnerror.dat")).size(), 0u);
}

}  // namespace
}  // namespace kvx::testing
