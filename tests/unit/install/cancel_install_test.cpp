#include "install/cancel_install.h"
#include "tests/unit/install/install_sequence_fixture.h"

namespace kvx::testing {
namespace {

class CancelInstallTest : public SequenceFixture {
 protected:
  CancelInstallTest() {
    context.settings.RunMode = RunMode::kInteractive;
    context.settings.InstallContinues = true;
  }
};

TEST_F(CancelInstallTest, IgnoredUnlessInstallingAndAllowed) {
  context.settings.CancelAllowed = false;
  EXPECT_FALSE(install::CancelInstall(context));
  context.settings.CancelAllowed = true;
  context.settings.InstallContinues = false;
  EXPECT_FALSE(install::CancelInstall(context));
}

TEST_F(CancelInstallTest, BeforeTheUninstallDataFileRollsBack) {
  context.settings.CancelAllowed = true;
  context.log.CreateInstallLog();
  const auto log_path = context.log.path();
  sim.files.WriteFile(u"C:\\Program Files\\Tool 2.0\\app.exe", "new");
  context.records.InstalledFiles.push_back(u"C:\\Program Files\\Tool 2.0\\app.exe");
  try {
    install::CancelInstall(context);
    FAIL() << "cancel returned";
  } catch (const SetupEnded& ended) {
    EXPECT_EQ(ended.code, ExitCode::kCancelled);
  }
  EXPECT_TRUE(context.records.RolledBack);
  EXPECT_FALSE(sim.files.Exists(log_path));
  EXPECT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_TRUE(sim.processes.starts().empty());
}

TEST_F(CancelInstallTest, AfterTheUninstallDataFileRunsTheNewUninstaller) {
  auto& s = context.settings;
  s.CancelAllowed = s.UninstallFileWritten = true;
  context.records.UninstallerPath = u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe";
  context.records.UninstallDataPath = u"C:\\Program Files\\Tool 2.0\\KVXun.dat";
  sim.files.WriteFile(context.records.UninstallerPath, "MZ");
  sim.processes.AddProgram(context.records.UninstallerPath, 0);
  context.log.CreateInstallLog();
  try {
    install::CancelInstall(context);
    FAIL() << "cancel returned";
  } catch (const SetupEnded& ended) {
    EXPECT_EQ(ended.code, ExitCode::kCancelled);
  }
  EXPECT_FALSE(context.records.RolledBack);
  ASSERT_EQ(sim.processes.starts().size(), 1u);
  EXPECT_EQ(sim.processes.starts()[0].start.arguments,
            u"C:\\Program Files\\Tool 2.0\\KVXun.dat /AUTO");
  EXPECT_EQ(sim.ui.shown.size(), 1u);
}

TEST_F(CancelInstallTest, ClickBetweenUninstallPathAndDataFileHasNoEffect) {
  int refused_pumps = 0;
  sim.ui.on_pump = [&] {
    if (context.settings.CancelAllowed) return;
    EXPECT_FALSE(install::CancelInstall(context));
    ++refused_pumps;
  };
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_GE(refused_pumps, 2) << "the registry and Add/Remove phases pump";
  EXPECT_TRUE(Logged("**PROGRAM INSTALLATION COMPLETE!**"));
}

}  // namespace
}  // namespace kvx::testing
