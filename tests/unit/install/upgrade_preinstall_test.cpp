// The pre-install upgrade steps: hand-over, the old uninstaller's run and wait,
// and the reversal when the old version cannot be removed.
#include <gtest/gtest.h>

#include "install/install_sequence_internal.h"
#include "platform/sim/sim_clock.h"
#include "tests/unit/install/upgrade_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;

constexpr char16_t kNewData[] = u"C:\\Program Files\\Tool 2.0\\data.db";

class PreinstallTest : public UpgradeFixture {
 protected:
  PreinstallTest() {
    context.settings.RunMode = RunMode::kVerySilent;
    sim.files.WriteFile(Old(u"data.db"), "user data");
    WriteOldData("9.0",
                 "<UNINSTALLFILES>\r\nC:\\Program Files\\Tool 1.0\\data.db\r\n"
                 "C:\\Program Files\\Tool 1.0\\kept.db\r\n</UNINSTALLFILES>\r\n");
    sim.files.WriteFile(Old(u"kept.db"), "kept in place");
    AddItem(Old(u"data.db"), kNewData);
    AddItem(Old(u"kept.db"), Old(u"kept.db"));
  }

  // The old uninstaller: ends with the exit code after its effect.
  void OldUninstaller(uint32_t exit_code, std::function<void()> effect = {}) {
    sim.processes.AddProgram(kOldUninstaller, exit_code, std::move(effect));
  }
  std::optional<ExitCode> Preinstall() {
    return Ends([&] { install::sequence::PreinstallUpgradeProcessing(context); });
  }
  std::string ReturnError() { return text::ToUtf8(ReadText(InTemp(u"kvxreturnerror.dat"))); }
};

TEST_F(PreinstallTest, OldVersionRemovedKeepsTheHandedOverFiles) {
  std::string data_seen_by_uninstaller;
  OldUninstaller(0, [&] {
    data_seen_by_uninstaller = sim.files.ReadText(kOldData);
    sim.files.SetAttributes(kOldData, 0);
    sim.files.DeleteFile(kOldData);
  });
  EXPECT_EQ(Preinstall(), std::nullopt);
  EXPECT_EQ(data_seen_by_uninstaller.find("kept.db"), std::string::npos)
      << "the uninstaller read the edited data";
  EXPECT_NE(data_seen_by_uninstaller.find("data.db"), std::string::npos);
  EXPECT_EQ(sim.processes.starts().at(0).start.arguments,
            u"C:\\Program Files\\Tool 1.0\\KVXun.dat /AUTO /NS");
  EXPECT_EQ(sim.files.ReadText(Parked(u"1.dat")), "user data");
  EXPECT_TRUE(Logged(" - The OLD version was removed"));
  EXPECT_EQ(Mode(1), install::kUpgradeViaUninstallData);
}

TEST_F(PreinstallTest, FailingOldUninstallerEndsWithNineAfterPuttingTheFilesBack) {
  OldUninstaller(2);
  EXPECT_EQ(Preinstall(), ExitCode::kUpgradeUninstallerCrashed);
  EXPECT_EQ(sim.files.ReadText(Old(u"data.db")), "user data");
  EXPECT_FALSE(sim.files.Exists(kUpgradeTemp));
  EXPECT_NE(sim.files.ReadText(kOldData).find("kept.db"), std::string::npos)
      << "the old version keeps its complete uninstall data";
  EXPECT_TRUE(
      Logged(" - CRITICAL ERROR: The OLD version could NOT be removed - the uninstall "
             "either could not be started or it failed!"));
  EXPECT_TRUE(
      Logged(" - Upgrade failed due to apparent uninstaller crash, but attempted upgrade "
             "reversal completed successfully."));
  const std::string returned = ReturnError();
  EXPECT_NE(returned.find("The OLD version of the program WAS FOUND, but could NOT be removed."),
            std::string::npos);
  EXPECT_NE(returned.find("Upgrade failed due to apparent uninstaller crash, but attempted "
                          "upgrade reversal completed successfully."),
            std::string::npos);
  EXPECT_TRUE(sim.ui.shown.empty()) << "very silent";
}

TEST_F(PreinstallTest, UninstallerThatNeverFinishesEndsWithTenAfterItsTime) {
  uintptr_t mutex = 0;
  OldUninstaller(0, [&] { sim.processes.CreateNamedMutex(u"KVXUNINSTALL", mutex); });
  const uint64_t slept_before = sim.clock.slept_total;
  EXPECT_EQ(Preinstall(), ExitCode::kUpgradeUninstallerTimedOut);
  // A data file of up to 7000 bytes gives 60 seconds, after the first second.
  EXPECT_EQ(sim.clock.slept_total - slept_before, 61000u);
  EXPECT_EQ(sim.files.ReadText(Old(u"data.db")), "user data");
  EXPECT_TRUE(
      Logged(" - Upgrade failed due to apparent uninstaller crash (timeout), but attempted "
             "upgrade reversal completed successfully."));
  EXPECT_NE(ReturnError().find("could NOT be removed due to an apparrent uninstaller crash."),
            std::string::npos);
}

TEST_F(PreinstallTest, FailedReversalEndsWithoutABoxInVerySilentRuns) {
  OldUninstaller(2, [&] { sim.files.DenyAccess(Old(u"data.db")); });
  EXPECT_EQ(Preinstall(), ExitCode::kUpgradeUninstallerCrashed);
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_EQ(sim.files.ReadText(Parked(u"1.dat")), "user data");
  EXPECT_TRUE(sim.files.Exists(Parked(u"upgfilelist.dat")));
  EXPECT_NE(ReturnError().find("attempted upgrade reversal also, at least partially, failed."),
            std::string::npos);
}

TEST_F(PreinstallTest, InteractiveFailureShowsTheMessagesInOrder) {
  context.settings.RunMode = RunMode::kInteractive;
  OldUninstaller(2);
  EXPECT_EQ(Preinstall(), ExitCode::kUpgradeUninstallerCrashed);
  ASSERT_EQ(sim.ui.shown.size(), 3u);
  EXPECT_EQ(sim.ui.shown[0].message, u"The old version could not be removed.");
  EXPECT_EQ(sim.ui.shown[1].message, u"Setup now puts the upgrade files back.");
  EXPECT_EQ(sim.ui.shown[2].message,
            u"The attempted upgrade reversal has completed successfully. When you click OK, "
            u"Setup will end.");
}

TEST_F(PreinstallTest, ItemsTheEditedDataCannotProtectAreCarriedBeforeTheUninstallerRuns) {
  sim.files.DenyAccess(InTemp(u"kvxun-aff-1.bak"));
  bool kept_file_carried = false;
  OldUninstaller(0, [&] {
    kept_file_carried = sim.files.ReadText(Parked(u"2.dat")) == "kept in place";
    sim.files.DeleteFile(Old(u"kept.db"));  // its line is still in the old data
    sim.files.DeleteFile(kOldData);
  });
  EXPECT_EQ(Preinstall(), std::nullopt);
  EXPECT_TRUE(kept_file_carried);
  EXPECT_EQ(Mode(1), install::kUpgradeViaTempFolder);
  EXPECT_TRUE(
      Logged(" - ERROR: Unexpected error in UpgradeOverwriteKVXUNS. Error # 75 on the "
             "following file: C:\\Program Files\\Tool 1.0\\KVXun.dat.  All kvxun "
             "modifications reversed and all upgrade items will be upgraded via the temp "
             "method."));
  EXPECT_EQ(Lines(Parked(u"upgfilelist.dat")).at(2), Parked(u"2.dat") + u"<TO>" + Old(u"kept.db") +
                                                         u"<ORIGSOURCE>" + Old(u"kept.db") +
                                                         u"<ORIGREM>");
}

TEST_F(PreinstallTest, LeaveOldRunsNoUninstaller) {
  context.settings.UPGRADELEAVEOLD = true;
  EXPECT_EQ(Preinstall(), std::nullopt);
  EXPECT_TRUE(sim.processes.starts().empty());
  EXPECT_TRUE(Logged(" - The OLD version will NOT be removed"));
  EXPECT_EQ(sim.files.ReadText(Old(u"data.db")), "user data") << "copied, not moved";
}

TEST_F(PreinstallTest, ForeignWaitingDataIsMovedAsideNotDeleted) {
  sim.files.WriteFile(Parked(u"upgfilelist.dat"), "Other 1.0\r\n");
  sim.files.WriteFile(Parked(u"1.dat"), "someone's data");
  OldUninstaller(0, [&] { sim.files.DeleteFile(kOldData); });
  EXPECT_EQ(Preinstall(), std::nullopt);
  EXPECT_EQ(sim.files.ReadText(Text(kUpgradeTemp) + u"-1\\1.dat"), "someone's data");
}

}  // namespace
}  // namespace kvx::testing
