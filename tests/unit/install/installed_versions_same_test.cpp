// Running the same version a second time: the installed copy may be removed
// by its own uninstaller first, after which the search starts over.
#include "install/uninstaller_commands.h"
#include "tests/unit/install/installed_versions_fixture.h"

namespace kvx::testing {
namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;

class SameVersionTest : public InstalledVersionsTest {
 protected:
  SameVersionTest() { Install(same); }

  // The uninstaller removes the entry and its files; holding its mutex when asked.
  void UninstallerRemovesEntry(uint32_t exit_code = 0, bool hangs = false) {
    sim.processes.AddProgram(UninstallerOf(same), exit_code, [this, hangs] {
      sim.registry.DeleteKey(RegistryRoot::kLocalMachine, KeyPath(same),
                             platform::RegistryView::k64);
      sim.files.DeleteFile(DataFileOf(same));
      uintptr_t mutex = 0;
      if (hangs) sim.processes.CreateNamedMutex(install::kUninstallMutexName, mutex);
    });
  }

  Installation same{u"Demo App 2.0", u"2.0"};
};

TEST_F(SameVersionTest, AnyAnswerButYesEndsTheRun) {
  for (int answer : {kNo, kCancel}) {
    sim.ui.answers = {answer};
    EXPECT_EQ(Find(), ExitCode::kAlreadyInstalled);
  }
  ASSERT_EQ(sim.ui.shown.size(), 2u);
  EXPECT_EQ(text::ToUtf8(sim.ui.shown[0].message),
            "Demo App 2.0 was found on your computer. Do you want to remove it now?\r\n\r\n"
            "This program appears to already be installed on your computer. To install it again, "
            "first remove the installed copy.");
  EXPECT_TRUE(sim.processes.starts().empty());
}

TEST_F(SameVersionTest, YesRemovesItAndTheSearchStartsOver) {
  context.settings.DeclaredType = u"ApplicationWithUpgradeSupport";
  UninstallerRemovesEntry();
  sim.ui.answers = {kYes};
  EXPECT_FALSE(Find().has_value());
  ASSERT_EQ(sim.processes.starts().size(), 1u);
  const auto& start = sim.processes.starts()[0].start;
  EXPECT_EQ(text::ToUtf8(start.file), "C:\\Program Files\\Demo App 2.0\\Uninstall-DemoApp.exe");
  EXPECT_EQ(text::ToUtf8(start.arguments), "C:\\Program Files\\Demo App 2.0\\KVXun.dat");
  EXPECT_TRUE(context.InstalledEntries.empty());
  EXPECT_EQ(text::ToUtf8(context.settings.FoundVersion), "");
  EXPECT_EQ(sim.ui.shown.size(), 1u);
}

TEST_F(SameVersionTest, AMissingUninstallerIsRepairedFromTheEngine) {
  sim.files.DeleteFile(UninstallerOf(same));
  UninstallerRemovesEntry();
  sim.ui.answers = {kYes};
  EXPECT_FALSE(Find().has_value());
  EXPECT_EQ(sim.files.ReadText(UninstallerOf(same)), "MZ");
  EXPECT_EQ(sim.processes.starts().size(), 1u);
}

TEST_F(SameVersionTest, AFailedOrHangingUninstallEndsTheRun) {
  struct Case {
    uint32_t exit_code;
    bool hangs;
    const char* message;
  };
  const Case cases[] = {
      {2, false, "Error: The uninstall could not be started or at least partially failed."},
      {0, true, "Error: The uninstall seems to be taking a long time and may have crashed."},
  };
  for (const Case& c : cases) {
    InstalledWorld world;
    Installation same_version{u"Demo App 2.0", u"2.0"};
    world.Install(same_version);
    world.sim.processes.AddProgram(UninstallerOf(same_version), c.exit_code, [&world, c] {
      uintptr_t mutex = 0;
      if (c.hangs) world.sim.processes.CreateNamedMutex(install::kUninstallMutexName, mutex);
    });
    world.sim.ui.answers = {kYes};
    EXPECT_EQ(world.Find(), ExitCode::kAlreadyInstalled) << c.message;
    ASSERT_EQ(world.sim.ui.shown.size(), 2u) << c.message;
    EXPECT_EQ(text::ToUtf8(world.sim.ui.shown[1].message), c.message);
    EXPECT_EQ(text::ToUtf8(world.sim.ui.shown[1].caption), "Error");
  }
}

// A data file of up to 7000 bytes gives the uninstaller four minutes.
TEST_F(SameVersionTest, TheWaitForAHangingUninstallerIsBoundedByItsDataFile) {
  UninstallerRemovesEntry(0, true);
  sim.ui.answers = {kYes};
  const uint64_t slept_before = sim.clock.slept_total;
  EXPECT_EQ(Find(), ExitCode::kAlreadyInstalled);
  EXPECT_EQ(sim.clock.slept_total - slept_before, 240000u);
  EXPECT_GE(sim.ui.pump_count, 240);
}

TEST(SameVersion, TheWaitGrowsWithTheSizeOfTheDataFile) {
  struct Case {
    size_t bytes;
    uint64_t waited_ms;
  };
  const Case cases[] = {{7000, 240000},   {7001, 255000},   {15000, 275000},
                        {35001, 315000},  {69999, 315000},  {70000, 335000},
                        {149999, 360000}, {299999, 410000}, {300000, 500000}};
  for (const Case& c : cases) {
    InstalledWorld world;
    Installation same_version{u"Demo App 2.0", u"2.0"};
    world.Install(same_version);
    world.sim.files.WriteFile(InstalledWorld::DataFileOf(same_version), std::string(c.bytes, 'x'));
    world.sim.processes.AddProgram(InstalledWorld::UninstallerOf(same_version), 0, [&world] {
      uintptr_t mutex = 0;
      world.sim.processes.CreateNamedMutex(install::kUninstallMutexName, mutex);
    });
    world.sim.ui.answers = {kYes};
    EXPECT_EQ(world.Find(), ExitCode::kAlreadyInstalled) << c.bytes;
    EXPECT_EQ(world.sim.clock.slept_total, c.waited_ms) << c.bytes;
  }
}

TEST_F(SameVersionTest, AForeignInstallationOfTheSameVersionCannotBeRemovedHere) {
  Installation foreign{u"Demo App 2.0", u"2.0"};
  foreign.own = false;
  foreign.root = RegistryRoot::kCurrentUser;
  Install(foreign);
  EXPECT_EQ(Find(), ExitCode::kAlreadyInstalled);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(text::ToUtf8(sim.ui.shown[0].message),
            "This program appears to already be installed on your computer. To install it again, "
            "first remove the installed copy.");
}

}  // namespace
}  // namespace kvx::testing
