// The installation an upgrade or a patch works on, the found-version fields it
// gives, and the runs whose account may not change it.
#include "tests/unit/install/installed_versions_fixture.h"

namespace kvx::testing {
namespace {

constexpr char kAdministratorRequired[] =
    "ERROR: In order to install this program, you must be an Administrator user. To install it, "
    "run this program as an Administrator.";

void MakeStandardUserInstall(EngineContext& context) {
  context.settings.ALLOWNONADMIN = 1;
  context.account.IsAdmin = false;
  context.account.InstallMode = 101;
  context.account.AccountName = u"PC\\Mary";
  context.account.LoggedOnUser = u"PC\\Mary";
}

TEST_F(InstalledVersionsTest, AnUpgradeTakesTheListedVersionWithItsUninstallData) {
  context.settings.DeclaredType = u"UpgradeOnly";
  Installation listed{u"Demo App 1.0", u"1.0"};
  listed.quoted = false;
  Install(listed);
  EXPECT_FALSE(Find().has_value());
  const auto& s = context.settings;
  EXPECT_EQ(text::ToUtf8(s.FoundVersion), "Demo App 1.0");
  EXPECT_EQ(text::ToUtf8(s.OldFolder), "C:\\Program Files\\Demo App 1.0");
  EXPECT_EQ(text::ToUtf8(s.OldUninstallCommand),
            "C:\\Program Files\\Demo App 1.0\\Uninstall-DemoApp.exe "
            "C:\\Program Files\\Demo App 1.0\\KVXun.dat");
  EXPECT_EQ(text::ToUtf8(s.OldUninstallerPath),
            "C:\\Program Files\\Demo App 1.0\\Uninstall-DemoApp.exe");
  EXPECT_EQ(text::ToUtf8(s.OldUninstallDataPath), "C:\\Program Files\\Demo App 1.0\\KVXun.dat");
  EXPECT_EQ(text::ToUtf8(s.ExternalUpgradeCommand), "C:\\Tools\\migrate.exe");
  EXPECT_EQ(text::ToUtf8(s.OldProgramName), "Demo App");
  EXPECT_TRUE(s.OldRemoveProgramFolder);
  EXPECT_EQ(text::ToUtf8(s.OldOfficeFirstRunList), "Access 12");
}

TEST_F(InstalledVersionsTest, AListedVersionMayCarryItsVersionSeparately) {
  context.settings.DeclaredType = u"ApplicationWithUpgradeSupport";
  Installation listed{u"{5A1C}", u"1.0"};
  listed.display_name = u"Demo App";
  Install(listed);
  EXPECT_FALSE(Find().has_value());
  EXPECT_EQ(text::ToUtf8(context.settings.FoundVersion), "Demo App");
}

TEST_F(InstalledVersionsTest, UnreadableOldUninstallDataEndsTheRun) {
  context.settings.DeclaredType = u"ApplicationWithUpgradeSupport";
  Installation listed{u"Demo App 1.0", u"1.0"};
  Install(listed);
  sim.files.WriteFile(DataFileOf(listed), "<PROGRAMINFO>\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n");
  EXPECT_EQ(Find(), ExitCode::kOldUninstallInfoUnusable);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(text::ToUtf8(sim.ui.shown[0].message),
            "Error: The OLD version's uninstall information could not be accessed.  The patch or "
            "upgrade has failed.  You may wish to try backing up all your important data relating "
            "to this program and then try removing the old version manually. Then re-run this "
            "setup program.");
}

TEST_F(InstalledVersionsTest, APatchPrefersTheUsersOwnInstallation) {
  context.settings.DeclaredType = u"Patch";
  MakeStandardUserInstall(context);
  Installation all_users{u"Demo App 1.0", u"1.0"};
  all_users.install_mode = 3;
  all_users.folder = u"C:\\Program Files\\Demo";
  Install(all_users);
  Installation own{u"Demo App 1.0", u"1.0"};
  own.root = RegistryRoot::kCurrentUser;
  own.install_mode = 101;
  own.folder = u"C:\\Users\\Mary\\AppData\\Local\\Programs\\Demo";
  Install(own);
  EXPECT_FALSE(Find().has_value());
  EXPECT_EQ(text::ToUtf8(context.settings.OldFolder),
            "C:\\Users\\Mary\\AppData\\Local\\Programs\\Demo");
  EXPECT_EQ(text::ToUtf8(context.settings.ExternalUpgradeCommand), "C:\\Tools\\migrate.exe");
}

TEST_F(InstalledVersionsTest, AnAdministratorsPatchMayNotChangeAUsersOwnInstallation) {
  struct Case {
    int first_read_allow_non_admin;
    const char* reason;
  };
  const Case cases[] = {
      {1, "Cannot run as Administrator from your account - simply re-run as a non-admin."},
      {0,
       "Error: This update patch detected a version that was installed without administrator "
       "credentials (a nonadmin installing as themselves) but yet this update patch was "
       "created to not allow for the same. This version cannot be patched by this update."},
  };
  for (const Case& c : cases) {
    InstalledWorld world;
    world.context.settings.DeclaredType = u"Patch";
    world.context.settings.RunMode = RunMode::kVerySilent;
    world.context.account.FirstReadAllowNonAdmin = c.first_read_allow_non_admin;
    Installation own{u"Demo App 1.0", u"1.0"};
    own.root = RegistryRoot::kCurrentUser;
    world.Install(own);
    EXPECT_EQ(world.Find(), ExitCode::kRunWithoutElevation);
    EXPECT_EQ(text::ToUtf8(world.ReturnErrorLines().at(0)), c.reason);
  }
}

// A standard user meets an all-users installation of a listed version.
TEST_F(InstalledVersionsTest, AStandardUserMayUpgradeOnlyWhatTheirAccountMayChange) {
  struct Case {
    const char* name;
    bool own;
    int install_mode;
    const char16_t* logged_on_user;
    int exit_code;  // -1: goes on
    const char* found;
  };
  const Case cases[] = {
      {"foreign", false, 0, u"PC\\Mary", 30, ""},
      {"administrator's install", true, 100, u"PC\\Admin", -1, ""},
      {"made for this user", true, 1, u"PC\\Mary", 30, ""},
      {"made for another user", true, 1, u"PC\\John", -1, "Demo App 1.0"},
  };
  for (const Case& c : cases) {
    InstalledWorld world;
    world.context.settings.DeclaredType = u"ApplicationWithUpgradeSupport";
    MakeStandardUserInstall(world.context);
    Installation listed{u"Demo App 1.0", u"1.0"};
    listed.own = c.own;
    listed.install_mode = c.install_mode;
    listed.logged_on_user = c.logged_on_user;
    world.Install(listed);
    const auto ended = world.Find();
    EXPECT_EQ(ended ? static_cast<int>(*ended) : -1, c.exit_code) << c.name;
    EXPECT_EQ(text::ToUtf8(world.context.settings.FoundVersion), c.found) << c.name;
    if (c.exit_code == 30) {
      ASSERT_EQ(world.sim.ui.shown.size(), 1u) << c.name;
      EXPECT_EQ(text::ToUtf8(world.sim.ui.shown[0].message), kAdministratorRequired);
    }
  }
}

TEST_F(InstalledVersionsTest, DiagnosticRunsAreRefusedWithoutTheMessage) {
  context.settings.DeclaredType = u"ApplicationWithUpgradeSupport";
  context.settings.CommandArgs = u"/diag";
  MakeStandardUserInstall(context);
  Installation foreign{u"Demo App 1.0", u"1.0"};
  foreign.own = false;
  Install(foreign);
  EXPECT_EQ(Find(), ExitCode::kAdminRequired);
  EXPECT_TRUE(sim.ui.shown.empty());
}

// Administrator credentials typed in on a standard user's desktop, with
// nothing to upgrade, would install for the wrong account.
TEST_F(InstalledVersionsTest, NothingFoundWithAdministratorCredentialsOfAnotherAccount) {
  for (const char16_t* type : {u"UpgradeOnly", u"Patch", u"Application"}) {
    InstalledWorld world;
    world.context.settings.DeclaredType = type;
    auto& account = world.context.account;
    account.FirstReadAllowNonAdmin = 1;
    account.LoggedOnUser = u"PC\\Mary";
    account.LoggedOnUserStatus = 0;
    const auto ended = world.Find();
    if (Text(type) == u"Application") {
      EXPECT_FALSE(ended.has_value());
    } else {
      EXPECT_EQ(ended, ExitCode::kRunWithoutElevation) << text::ToUtf8(type);
    }
  }
}

TEST_F(InstalledVersionsTest, NewerAndOtherVersionsBlockUnlessAllowed) {
  struct Case {
    const char16_t* args;
    bool allow_multiple;
    int exit_code;
  };
  const Case cases[] = {
      {u"", false, 36},
      {u"/novers block", false, 36},
      {u"/noversblock", false, -1},
      {u"/PASSIVE /BYPASSCHECKS", false, -1},
      {u"", true, -1},
  };
  for (const Case& c : cases) {
    InstalledWorld world;
    world.context.settings.CommandArgs = c.args;
    world.context.settings.ALLOWMULTIPLEVERSIONS = c.allow_multiple;
    Installation newer{u"Demo App", u"3.0"};
    world.Install(newer);
    const auto ended = world.Find();
    EXPECT_EQ(ended ? static_cast<int>(*ended) : -1, c.exit_code) << text::ToUtf8(c.args);
    if (ended) {
      EXPECT_EQ(text::ToUtf8(world.sim.ui.shown.at(0).message),
                "A newer version of this program is already installed on your computer: "
                "Demo App [3.0]. This installation cannot continue.");
    }
  }
}

TEST_F(InstalledVersionsTest, AnOlderVersionBlocksAnApplicationAsAnotherVersion) {
  Install({u"Demo App 1.0", u"1.0"});
  EXPECT_EQ(Find(), ExitCode::kNewerVersionInstalled);
  EXPECT_EQ(text::ToUtf8(sim.ui.shown.at(0).message),
            "Another version of this program is already installed on your computer: "
            "Demo App 1.0. Please remove it before installing this version.");
}

}  // namespace
}  // namespace kvx::testing
