#include "tests/unit/install/install_sequence_fixture.h"
#include "install/install_sequence_internal.h"
#include "tests/unit/support/pe_image.h"
#include "uninstaller/uninstall_run.h"

namespace kvx::testing {
namespace {

using platform::RegistryRoot;
constexpr auto kMachine = RegistryRoot::kLocalMachine;

class IntegrationsSequenceTest : public SequenceFixture {
 protected:
  bool LoggedInOrder(const std::vector<std::string>& wanted) {
    const auto lines = LogEvents();
    return std::search(lines.begin(), lines.end(), wanted.begin(), wanted.end()) != lines.end();
  }
  std::string DataFile() { return text::ToUtf8(ReadText(text::Text(kProgram) + u"\\KVXun.dat")); }
};

// The association is made before the chosen folder is known; the folder
// reaches its command like every other statement. The installed uninstaller
// takes the whole association away again.
TEST_F(IntegrationsSequenceTest, AssociationOpensTheInstalledProgramUntilUninstalled) {
  context.blocks.file_associations.push_back(
      {u".tool", u"\"<PROGRAMFOLDER>\\app.exe\"", u"<PROGRAMFOLDER>\\app.exe,0", false});
  ASSERT_EQ(Install(), std::nullopt);
  EXPECT_EQ(sim.registry.GetString(kMachine, u"SOFTWARE\\Classes\\.tool", u""), u"filetool");
  EXPECT_EQ(sim.registry.GetString(kMachine, u"SOFTWARE\\Classes\\filetool\\shell\\open\\command", u""),
            u"\"C:\\Program Files\\Tool 2.0\\app.exe\" \"%1\"");
  EXPECT_EQ(sim.registry.GetString(kMachine, u"SOFTWARE\\Classes\\filetool\\DefaultIcon", u""),
            u"C:\\Program Files\\Tool 2.0\\app.exe,0");
  EXPECT_NE(DataFile().find("DELETEKEY:[32BIT]HKEY_CLASSES_ROOT\\filetool\\shell\\open\\command"),
            std::string::npos);

  const text::Text uninstaller = text::Text(kProgram) + u"\\Uninstall-Tool.exe";
  sim.system.module_file_name = uninstaller;
  const auto exit = uninstaller::RunUninstaller(
      sim.platform(), u"\"" + uninstaller + u"\" " + text::Text(kProgram) + u"\\KVXun.dat /AUTO");
  EXPECT_EQ(exit, uninstaller::UninstallExit::kComplete);
  EXPECT_FALSE(sim.registry.HasKey(kMachine, u"SOFTWARE\\Classes\\.tool"));
  EXPECT_FALSE(sim.registry.HasKey(kMachine, u"SOFTWARE\\Classes\\filetool"));
}

// The checker ran but could not name the Access folder: the second detection
// finds it, and the Access placeholders of the items get it.
TEST_F(IntegrationsSequenceTest, AccessFolderFoundAgainReachesTheItems) {
  context.blocks.prerequisites.emplace_back().special_flag = 2;
  context.folders.CheckerAccessFolder = u"C:\\Checker";
  sim.registry.PutString(kMachine, u"SOFTWARE\\Classes\\Access.Application\\CurVer", u"",
                         u"Access.Application.16");
  sim.registry.PutString(kMachine,
                         u"SOFTWARE\\WOW6432Node\\Microsoft\\Office\\16.0\\Access\\InstallRoot",
                         u"Path", u"C:\\Office16\\");
  sim.files.MakeFolder(u"C:\\Office16");
  sim.files.WriteFile(u"C:\\Office16\\MSACCESS.EXE", PeImage(0x14C));
  context.items.uninstall_files.push_back(u"<ACCESSFOLDER>\\Ledger<FUNCTION:ACCNUMBIT>.ldb");
  ASSERT_EQ(Install(), std::nullopt);
  EXPECT_TRUE(LoggedInOrder({"", " - The Access folder was not obtained in std way, trying again", "",
                             " - Access folder to use for install: C:\\Office16",
                             " - Access bits to use for install: 32",
                             " - BEGIN inserting the Access path into the KVXset.dat file",
                             " - END inserting the Access path into the KVXset.dat file", ""}));
  EXPECT_NE(DataFile().find("C:\\Office16\\Ledger32.ldb"), std::string::npos);
}

TEST_F(IntegrationsSequenceTest, WithoutTheAccessCheckerNothingIsInserted) {
  context.items.uninstall_files.push_back(u"<ACCESSFOLDER>\\Ledger.ldb");
  context.folders.AccessFolder = u"C:\\Office16";
  ASSERT_EQ(Install(), std::nullopt);
  EXPECT_FALSE(Logged(" - BEGIN inserting the Access path into the KVXset.dat file"));
  EXPECT_EQ(context.items.uninstall_files.back(), u"<ACCESSFOLDER>\\Ledger.ldb");
}

TEST_F(IntegrationsSequenceTest, OfficeStatementsFollowTheCheckerAndTheEarlierInstall) {
  struct Case {
    std::vector<text::Text> checked;
    const char16_t* earlier;
    bool first_run, on_upgrade;
    const char16_t* added;
  } cases[] = {
      {{u"2013", u"2016", u"2019"}, u"", true, true, u"15.0,16.0,"},
      {{u"2007", u"2021"}, u"14.0,", true, true, u"12.0,16.0,"},
      {{}, u"14.0,16.0,", true, true, u"14.0,16.0,"},
      {{}, u"14.0,16.0,", true, false, u""},
      {{u"2016"}, u"14.0,", false, true, u""},
      // A version the statements do not know still decides against the earlier list.
      {{u"2003"}, u"14.0,", true, true, u""},
  };
  for (const auto& c : cases) {
    SequenceRun run;
    auto& s = run.context.settings;
    s.OfficeVersionsToHandle = c.checked;
    s.OldOfficeFirstRunList = c.earlier;
    s.ACCESSOFFICEFIRSTRUN = c.first_run;
    s.ACCESSOFFICEFIRSTRUNONUPG = c.on_upgrade;
    run.context.log.CreateInstallLog();
    install::sequence::AddOfficeStatements(run.context);
    EXPECT_EQ(run.context.records.OfficeFirstRunAdded, c.added) << text::ToUtf8(c.earlier);
    EXPECT_FALSE(run.Logged(" - Added Access Trusted Location info for all versions from 2007 and "
                            "greater to be installed during Registry operations later."));
  }
}

TEST_F(IntegrationsSequenceTest, TrustedLocationsAndFirstRunReachTheUninstallData) {
  auto& s = context.settings;
  s.AccessTrustedLocationWanted = true;
  s.OfficeVersionsToHandle = {u"2016"};
  ASSERT_EQ(Install(), std::nullopt);
  EXPECT_TRUE(LoggedInOrder({"", " - Added Access Trusted Location info for all versions from 2007 "
                                 "and greater to be installed during Registry operations later.",
                             ""}));
  const std::string data = DataFile();
  EXPECT_NE(data.find("ACCESSOFFICEFIRSTRUNADDED:16.0,"), std::string::npos);
  EXPECT_NE(data.find("DELETEKEY:[32BIT]HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\18.0\\Access"
                      "\\Security\\Trusted Locations\\Location1"),
            std::string::npos);
  EXPECT_NE(data.find("DELETEVALUE:[32BIT]HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Office\\16.0\\"
                      "FirstRun<VALUE>disablemovie"),
            std::string::npos);
  EXPECT_EQ(sim.registry.GetString(RegistryRoot::kCurrentUser,
                                   u"Software\\Microsoft\\Office\\12.0\\Access\\Security\\Trusted "
                                   u"Locations\\Location1",
                                   u"Path"),
            u"C:\\Program Files\\Tool 2.0\\");
}

}  // namespace
}  // namespace kvx::testing
