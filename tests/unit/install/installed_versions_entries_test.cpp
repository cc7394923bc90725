// The Add/Remove Programs entries the search takes for installations of the
// program, and what it reads from each.
#include "tests/unit/install/installed_versions_fixture.h"

namespace kvx::testing {
namespace {

using Entries = std::vector<InstalledEntry>;

// Both capitalizations of "Update:" after " - " are excluded, so the list stays empty and Find
// returns nothing.
TEST_F(InstalledVersionsTest, AnInstalledPatchNeverCountsAsAVersion) {
  for (const char16_t* name :
       {u"Demo App 1.0 - Update: Demo App Patch 1.1", u"Demo App 1.5 - update: fix"}) {
    Installation patch{name};
    patch.folder = u"C:\\Program Files\\Demo App";
    Install(patch);
  }
  install::FindInstalledEntries(context, u"Demo App", false, false);
  EXPECT_TRUE(context.InstalledEntries.empty());
  EXPECT_FALSE(Find().has_value());
}

// One entry's InstallLocation points at a folder that does not exist, the other's data file is
// deleted; neither is taken.
TEST_F(InstalledVersionsTest, AnEntryWhoseFolderOrDataFileIsGoneIsIgnored) {
  Installation folder_gone{u"Demo App 1.0", u"1.0"};
  Install(folder_gone);
  sim.registry.PutString(RegistryRoot::kLocalMachine, KeyPath(folder_gone), u"InstallLocation",
                         u"C:\\Program Files\\Removed\\");
  Installation data_gone{u"Demo App 1.1", u"1.1"};
  Install(data_gone);
  sim.files.DeleteFile(DataFileOf(data_gone));
  install::FindInstalledEntries(context, u"Demo App", false, false);
  EXPECT_TRUE(context.InstalledEntries.empty());
}

// Every mix of a quoted or bare uninstall command, with or without InstallLocation, gives the same
// uninstaller, data file and folder when the install is the program's own; when it is not, the two
// paths stay empty but folder and version are still read.
TEST_F(InstalledVersionsTest, TheUninstallCommandGivesUninstallerDataFileAndFolder) {
  struct Case {
    bool quoted, location, own;
    const char16_t* uninstaller;
    const char16_t* data_file;
  };
  const Case cases[] = {
      {true, true, true, u"C:\\Program Files\\Demo App 1.0\\Uninstall-DemoApp.exe",
       u"C:\\Program Files\\Demo App 1.0\\KVXun.dat"},
      {false, true, true, u"C:\\Program Files\\Demo App 1.0\\Uninstall-DemoApp.exe",
       u"C:\\Program Files\\Demo App 1.0\\KVXun.dat"},
      {true, false, true, u"C:\\Program Files\\Demo App 1.0\\Uninstall-DemoApp.exe",
       u"C:\\Program Files\\Demo App 1.0\\KVXun.dat"},
      {false, false, true, u"C:\\Program Files\\Demo App 1.0\\Uninstall-DemoApp.exe",
       u"C:\\Program Files\\Demo App 1.0\\KVXun.dat"},
      {true, false, false, u"", u""},
      {false, false, false, u"", u""},
  };
  for (const Case& c : cases) {
    // A separate world per case, so each search sees exactly one entry.
    InstalledWorld world;
    Installation installed{u"Demo App 1.0", u"1.0"};
    installed.quoted = c.quoted;
    installed.location = c.location;
    installed.own = c.own;
    world.Install(installed);
    install::FindInstalledEntries(world.context, u"Demo App", false, false);
    // Three digits, quoted/location/own, name the failing case.
    const std::string label =
        std::to_string(c.quoted) + std::to_string(c.location) + std::to_string(c.own);
    ASSERT_EQ(world.context.InstalledEntries.size(), 1u) << label;
    const InstalledEntry& entry = world.context.InstalledEntries[0];
    EXPECT_EQ(entry.ownInstall, c.own) << label;
    EXPECT_EQ(text::ToUtf8(entry.uninstallerPath), text::ToUtf8(c.uninstaller)) << label;
    EXPECT_EQ(text::ToUtf8(entry.dataPath), text::ToUtf8(c.data_file)) << label;
    EXPECT_EQ(text::ToUtf8(entry.folder), "C:\\Program Files\\Demo App 1.0") << label;
    EXPECT_EQ(text::ToUtf8(entry.displayVersion), "1.0") << label;
  }
}

TEST_F(InstalledVersionsTest, EntriesComeFromEveryHiveAndViewWithTheirAccount) {
  Installation view_32{u"Demo App 1.0", u"1.0"};
  view_32.install_mode = 1;
  view_32.logged_on_user = u"PC\\Mary";
  Install(view_32);
  Installation view_64{u"Demo App 1.1", u"1.1"};
  view_64.view_64 = true;
  Install(view_64);
  Installation user{u"Demo App 1.2", u"1.2"};
  user.root = RegistryRoot::kCurrentUser;
  Install(user);
  install::FindInstalledEntries(context, u"demo app", false, false);
  // The user's key is read in both views: it is the same key.
  ASSERT_EQ(context.InstalledEntries.size(), 4u);
  const Entries& found = context.InstalledEntries;
  EXPECT_EQ(text::ToUtf8(found[0].keyName), "Demo App 1.0");
  EXPECT_EQ(found[0].root, RegistryRoot::kLocalMachine);
  EXPECT_EQ(found[0].installMode, 1);
  EXPECT_EQ(text::ToUtf8(found[0].loggedOnUser), "PC\\Mary");
  EXPECT_EQ(text::ToUtf8(found[1].keyName), "Demo App 1.2");
  EXPECT_EQ(found[1].root, RegistryRoot::kCurrentUser);
  EXPECT_EQ(text::ToUtf8(found[2].keyName), "Demo App 1.1");
  EXPECT_EQ(found[2].root, RegistryRoot::kLocalMachine);
  EXPECT_EQ(text::ToUtf8(found[3].keyName), "Demo App 1.2");
}

// With install mode 0 the values come from the data file's PROGRAMINFO block: USEDINSTALLMODE 3,
// and the account trimmed of its spaces; the USEDINSTALLMODE:2 after the block is not used.
TEST_F(InstalledVersionsTest, WithoutAccountValuesTheDataFileTellsHowItWasInstalled) {
  Installation installed{u"Demo App 1.0", u"1.0"};
  installed.install_mode = 0;
  Install(installed);
  sim.files.WriteFile(DataFileOf(installed),
                      "<PROGRAMINFO>\r\nNAME:Demo App\r\nUSEDINSTALLMODE:3\r\n"
                      "INSTALLED_UNDER_USER:PC\\Admin\r\nLOGGEDON_USER_ACCOUNT: PC\\Mary \r\n"
                      "</PROGRAMINFO>\r\nUSEDINSTALLMODE:2\r\n");
  install::FindInstalledEntries(context, u"Demo App", false, false);
  ASSERT_EQ(context.InstalledEntries.size(), 1u);
  EXPECT_EQ(context.InstalledEntries[0].installMode, 3);
  EXPECT_EQ(text::ToUtf8(context.InstalledEntries[0].loggedOnUser), "PC\\Mary");
  EXPECT_EQ(context.InstalledEntries[0].dataEncoding, 0);  // ANSI, no byte-order mark
}

// Working for the standard user at the console: that user's own hive is read
// inside the impersonation, the engine's own hive outside it.
TEST_F(InstalledVersionsTest, ImpersonationReadsTheLoggedOnUsersOwnHive) {
  // Takes a token from the console user's process; a token still 0 means none was found.
  sim.security.UseAdminCredentialsOnStandardDesktop();
  uintptr_t token = 0;
  for (const auto& process : sim.security.processes) {
    if (process.owner == sim::SimSecurity::Owner::kConsoleUser) {
      sim.security.DuplicateProcessToken(process.entry.id, token);
      break;
    }
  }
  ASSERT_NE(token, 0u);
  context.account.Impersonation = true;
  context.account.UserToken = token;
  Installation users_own{u"Demo App 1.0", u"1.0"};
  users_own.root = RegistryRoot::kThreadUserHive;  // the console user's hive
  Install(users_own);
  Installation engines_own{u"Demo App 1.1", u"1.1"};
  engines_own.root = RegistryRoot::kCurrentUser;
  Install(engines_own);
  // A 32-bit system gives one view: HKLM, then HKCU read once inside the impersonation (the user's
  // hive, found as 1.0 under kCurrentUser) and once outside it (the engine's own, 1.1).
  context.system.Is64BitWindows = false;  // two passes: HKLM, then HKCU twice
  install::FindInstalledEntries(context, u"Demo App", false, false);
  ASSERT_EQ(context.InstalledEntries.size(), 2u);
  EXPECT_EQ(text::ToUtf8(context.InstalledEntries[0].keyName), "Demo App 1.0");
  EXPECT_EQ(context.InstalledEntries[0].root, RegistryRoot::kCurrentUser);
  EXPECT_EQ(text::ToUtf8(context.InstalledEntries[1].keyName), "Demo App 1.1");
  // The search must leave the thread no longer impersonating.
  EXPECT_FALSE(sim.security.impersonating());
}

}  // namespace
}  // namespace kvx::testing
