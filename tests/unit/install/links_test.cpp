/*
 * Tests for CreateLinks, the install phase that turns each link item into a shell link file, or a
 * URL file for web addresses. The tests cover keyword folders, the check boxes that veto
 * locations, program groups, patch installs, name clashes with existing links, the uninstaller
 * link, and failures. Each test adds items with the fixture's AddLink, runs the phase, then checks
 * the placed files, the uninstall records, the log lines written since the fixture started
 * (NewLogLines) and the messages shown. All links in one run share a single error report, which is
 * made after the phase ends.
 */
#include <algorithm>

#include "core/run_decisions.h"
#include "tests/unit/install/links_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;

// --- location keywords ---

struct KeywordCase {
  const char16_t* location;
  // The folder is given without a trailing backslash; the test adds "\Tool.lnk" itself.
  const char16_t* folder;  // where the link file goes
  // This is the event line as returned by NewLogLines, starting at its " - ".
  const char* log_line;
};

class LinkKeywordTest : public LinksTest, public ::testing::WithParamInterface<KeywordCase> {};

// A keyword placement must also log its keyword line and show no message.
TEST_P(LinkKeywordTest, PlacesTheLinkInTheKeywordsFolder) {
  const KeywordCase& c = GetParam();
  AddLink(kProgram, c.location, u"Tool");
  install::CreateLinks(context);
  const Text link = Text(c.folder) + u"\\Tool.lnk";
  EXPECT_TRUE(Placed(link)) << text::ToUtf8(link);
  EXPECT_EQ(ReadLink(link).target, kProgram);
  const Lines lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), c.log_line), lines.end());
  EXPECT_TRUE(sim.ui.shown.empty());
}

const Text kUserPrograms = Text(LinksTest::kUserStartMenu) + u"\\Programs";
const Text kCommonPrograms = Text(LinksTest::kCommonStartMenu) + u"\\Programs";

// The cases show that keywords match in any case and with spaces around them, but log with a fixed
// spelling. A subfolder after a keyword is kept and its trailing backslash dropped. A plain path
// is logged as non-predefined.
INSTANTIATE_TEST_SUITE_P(
    EachKeyword, LinkKeywordTest,
    ::testing::Values(
        KeywordCase{u"DesktopUser", LinksTest::kUserDesktop, " - Link is for DesktopUser"},
        KeywordCase{u"desktopall", LinksTest::kPublicDesktop, " - Link is for DesktopALL"},
        KeywordCase{u"StartMenuUser", LinksTest::kUserStartMenu, " - Link is for StartMenuUser"},
        KeywordCase{u"StartMenuALL", LinksTest::kCommonStartMenu, " - Link is for StartMenuALL"},
        KeywordCase{u"ProgramsUser",
                    u"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
                    " - Link is for ProgramsUser"},
        KeywordCase{u" ProgramsALL ",
                    u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
                    " - Link is for ProgramsALL"},
        KeywordCase{u"StartupUser",
                    u"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start "
                    u"Menu\\Programs\\Startup",
                    " - Link is for StartupUser"},
        KeywordCase{u"StartupALL",
                    u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
                    " - Link is for StartupALL"},
        KeywordCase{u"ProgramsALL\\Tools\\My App\\",
                    u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Tools\\My App",
                    " - Link is for ProgramsALL"},
        KeywordCase{u"C:\\Links\\", u"C:\\Links", " - Link is for non-predefined/<&Hx> location"}));

TEST_F(LinksTest, ShellWithoutTheFolderFallsBackToTheUsersOwnThenToWindows) {
  sim.system.special_folders[0x19] = u"";  // all users' desktop
  AddLink(kProgram, u"DesktopALL", u"Tool");
  install::CreateLinks(context);
  EXPECT_TRUE(Placed(Text(kUserDesktop) + u"\\Tool.lnk"));

  // This special-folder entry is emptied too, so the second run cannot use the user's desktop
  // either.
  sim.system.special_folders[0x00] = u"";
  sim.files.MakeFolder(u"C:\\Windows\\Desktop");
  // Clearing the records lets the second run be checked on its own.
  context.records.UninstallFiles.clear();
  install::CreateLinks(context);
  EXPECT_TRUE(Placed(u"C:\\Windows\\Desktop\\Tool.lnk"));
}

// The new subfolder must appear in CreatedFolders so it can be removed later, and the log must
// name its full path.
TEST_F(LinksTest, MissingSubfolderIsCreatedAndRecorded) {
  AddLink(kProgram, u"StartMenuUser\\Tools", u"Tool");
  install::CreateLinks(context);
  const Text folder = Text(kUserStartMenu) + u"\\Tools";
  EXPECT_TRUE(Placed(folder + u"\\Tool.lnk"));
  EXPECT_EQ(context.records.CreatedFolders, std::vector<Text>{folder});
  const Lines lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " - Folder does not exist so creating it: " + text::ToUtf8(folder)),
            lines.end());
}

// --- check boxes ---

struct VetoCase {
  const char* name;
  const char16_t* location;
  // This callback sets the check-box fields of the settings before the link is added.
  void (*set)(SetupSettings&);
  bool created;
};

class LinkVetoTest : public LinksTest, public ::testing::WithParamInterface<VetoCase> {};

// The cases show that a visible box that is cleared vetoes its location, while a hidden one never
// does. DesktopCheckChoice, the user's answer, overrides DESKTOPCHECKVALUE either way. A vetoed
// link is logged and gives no uninstall record.
TEST_P(LinkVetoTest, ClearedVisibleBoxesVetoTheirLocations) {
  const VetoCase& c = GetParam();
  // These folders exist so that the path cases at the end of the list point at real folders. The
  // expectations treat them as the Programs menu, the Start Menu and the desktop.
  sim.files.MakeFolder(u"C:\\Menus\\Start Menu\\Programs");
  sim.files.MakeFolder(u"C:\\Menus\\Desktop");
  c.set(context.settings);
  AddLink(kProgram, c.location, u"Tool");
  install::CreateLinks(context);
  // A created link is recorded exactly once for uninstall.
  EXPECT_EQ(context.records.UninstallFiles.size(), c.created ? 1u : 0u);
  const Lines lines = NewLogLines();
  const bool vetoed = std::find(lines.begin(), lines.end(),
                                " - Link not created because the user chose not to allow links "
                                "to this location") != lines.end();
  EXPECT_EQ(vetoed, !c.created);
  EXPECT_TRUE(sim.ui.shown.empty());  // a veto is no error
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, LinkVetoTest,
    ::testing::Values(
        VetoCase{"DesktopCleared", u"DesktopUser",
                 [](SetupSettings& s) { s.DESKTOPCHECKVALUE = false; }, false},
        VetoCase{"DesktopClearedButHidden", u"DesktopALL",
                 [](SetupSettings& s) {
                   s.DESKTOPCHECKVISIBLE = false;
                   s.DESKTOPCHECKVALUE = false;
                 },
                 true},
        VetoCase{"DesktopTickedByTheUser", u"DesktopUser",
                 [](SetupSettings& s) {
                   s.DESKTOPCHECKVALUE = false;
                   s.DesktopCheckChoice = true;
                 },
                 true},
        VetoCase{"DesktopClearedByTheUser", u"DesktopUser",
                 [](SetupSettings& s) { s.DesktopCheckChoice = false; }, false},
        VetoCase{"StartMenuVetoesPrograms", u"ProgramsUser",
                 [](SetupSettings& s) {
                   // The Start Menu box also covers the Programs menu inside it.
                   s.STARTMENUCHECKVISIBLE = true;
                   s.StartMenuCheckChoice = false;
                 },
                 false},
        VetoCase{"ProgramsVetoesPrograms", u"ProgramsALL",
                 [](SetupSettings& s) {
                   s.PROGRAMSCHECKVISIBLE = true;
                   s.PROGRAMSCHECKVALUE = false;
                 },
                 false},
        VetoCase{"ProgramsLeavesStartMenu", u"StartMenuALL",
                 [](SetupSettings& s) {
                   // The reverse does not hold: the Programs box leaves Start Menu links alone.
                   s.PROGRAMSCHECKVISIBLE = true;
                   s.PROGRAMSCHECKVALUE = false;
                 },
                 true},
        VetoCase{"StartupHasNoBox", u"StartupUser",
                 [](SetupSettings& s) {
                   // Startup links are created even with every box cleared and visible.
                   s.DESKTOPCHECKVALUE = s.STARTMENUCHECKVALUE = s.PROGRAMSCHECKVALUE = false;
                   s.STARTMENUCHECKVISIBLE = s.PROGRAMSCHECKVISIBLE = true;
                 },
                 true},
        VetoCase{"PathInProgramsMenu", u"C:\\Menus\\Start Menu\\Programs",
                 [](SetupSettings& s) {
                   s.PROGRAMSCHECKVISIBLE = true;
                   s.PROGRAMSCHECKVALUE = false;
                 },
                 false},
        VetoCase{"PathInStartMenu", u"C:\\Menus\\Start Menu",
                 [](SetupSettings& s) {
                   // The Start Menu folder itself lies above the Programs menu, so the Programs
                   // box does not veto it.
                   s.PROGRAMSCHECKVISIBLE = true;
                   s.PROGRAMSCHECKVALUE = false;
                 },
                 true},
        VetoCase{"PathOnDesktop", u"C:\\Menus\\Desktop",
                 [](SetupSettings& s) { s.DESKTOPCHECKVALUE = false; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- program groups ---

struct GroupCase {
  const char* name;
  std::vector<const char16_t*> locations;
  bool several_versions;
  // An empty string means the link goes straight into the Programs menu with no group.
  const char16_t* folder;  // of the first link, below the all-users Programs menu
};

class ProgramGroupTest : public LinksTest, public ::testing::WithParamInterface<GroupCase> {};

// Per the cases, a group folder is made only when two or more links use the same keyword and scope
// with no subfolder. A link with a subfolder still counts toward that total, as in the last case.
// Mixing ProgramsALL with ProgramsUser makes no group. The group folder must appear in
// CreatedFolders.
TEST_P(ProgramGroupTest, SeveralLinksOfOneKeywordShareAGroup) {
  const GroupCase& c = GetParam();
  context.settings.ALLOWMULTIPLEVERSIONS = c.several_versions;
  int n = 0;
  for (const char16_t* location : c.locations) {
    // Links are named "Tool 1", "Tool 2" and so on, and only the first one is checked.
    AddLink(kProgram, location, u"Tool " + text::FromInt(++n));
  }
  install::CreateLinks(context);
  const Text folder = kCommonPrograms + c.folder;
  EXPECT_TRUE(Placed(folder + u"\\Tool 1.lnk")) << text::ToUtf8(folder);
  const auto& created = context.records.CreatedFolders;
  // A non-empty case folder means a group is expected.
  const bool group = folder != kCommonPrograms;
  EXPECT_EQ(std::find(created.begin(), created.end(), folder) != created.end(), group);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ProgramGroupTest,
    ::testing::Values(
        GroupCase{"OneLinkNoGroup", {u"ProgramsALL"}, false, u""},
        GroupCase{"TwoLinksGroup", {u"ProgramsALL", u"ProgramsALL"}, false, u"\\App"},
        GroupCase{"GroupWithVersion", {u"ProgramsALL", u"ProgramsALL"}, true, u"\\App 1.0"},
        GroupCase{"OtherScopeDoesNotCount", {u"ProgramsALL", u"ProgramsUser"}, false, u""},
        GroupCase{"SubfolderCountsButGetsNoGroup",
                  {u"ProgramsALL", u"ProgramsALL\\Extras"}, false, u"\\App"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets up a patch install. It names the program being patched ("App") and a found version ("App
// 1.0"), and writes an uninstaller file so that the uninstaller link can be made.
class PatchLinksTest : public LinksTest {
 protected:
  PatchLinksTest() {
    context.settings.DeclaredType = u"Patch";
    context.settings.RunTimeType = u"Patch";
    context.settings.NAME = u"App Fix";
    context.settings.FoundVersion = u"App 1.0";
    context.settings.OldProgramName = u"App";
    context.settings.UNINSTALLERNAME = u"Uninstall-AppFix.exe";
    context.records.UninstallerPath = Text(kProgramFolder) + u"\\Uninstall-AppFix.exe";
    sim.files.WriteFile(context.records.UninstallerPath, "MZ");
  }
};

// A patch adds its links to the existing group of the patched program. Its uninstaller link goes
// into an "Installed Updates" folder below that group.
TEST_F(PatchLinksTest, GoIntoTheInstalledProgramsGroup) {
  sim.files.MakeFolder(kCommonPrograms + u"\\App");
  AddLink(kProgram, u"ProgramsALL", u"Tool");
  AddLink(u"<UNINSTALLPROGRAM>", u"ProgramsALL", u"Remove Fix");
  install::CreateLinks(context);
  EXPECT_TRUE(Placed(kCommonPrograms + u"\\App\\Tool.lnk"));
  EXPECT_TRUE(Placed(kCommonPrograms + u"\\App\\Installed Updates\\Remove Fix.lnk"));
}

// When folders exist for both the found version and the old program name, the found version's
// folder wins. The ProgramsUser link stays in the menu because only the all-users group folder
// exists here.
TEST_F(PatchLinksTest, PreferTheFoundVersionsGroupAndElseStayInTheMenu) {
  sim.files.MakeFolder(kCommonPrograms + u"\\App 1.0");
  sim.files.MakeFolder(kCommonPrograms + u"\\App");
  AddLink(kProgram, u"ProgramsALL", u"Tool");
  AddLink(kProgram, u"ProgramsUser", u"Tool");
  install::CreateLinks(context);
  EXPECT_TRUE(Placed(kCommonPrograms + u"\\App 1.0\\Tool.lnk"));
  EXPECT_TRUE(Placed(kUserPrograms + u"\\Tool.lnk"));
}

// --- existing links ---

TEST_F(LinksTest, ExistingLinkWithTheProgramNameIsOverwritten) {
  // The link name contains the program name, so the old file is replaced in place.
  const Text existing = Text(kUserDesktop) + u"\\My App.lnk";
  sim.files.WriteFile(existing, "old");
  AddLink(kProgram, u"DesktopUser", u"My App");
  install::CreateLinks(context);
  EXPECT_TRUE(Placed(existing));
  EXPECT_EQ(ReadLink(existing).target, kProgram);
  const Lines lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " - Link already exists but it contains the program name so it will be "
                      "overwritten"),
            lines.end());
}

// "Readme.lnk" and "Readme (2).lnk" already exist, so the first free number is 3. The existing
// file stays untouched.
TEST_F(LinksTest, OtherExistingLinksGetTheFirstFreeNumber) {
  sim.files.WriteFile(Text(kUserDesktop) + u"\\Readme.lnk", "other");
  sim.files.WriteFile(Text(kUserDesktop) + u"\\Readme (2).lnk", "other");
  AddLink(kProgram, u"DesktopUser", u"Readme");
  install::CreateLinks(context);
  EXPECT_TRUE(Placed(Text(kUserDesktop) + u"\\Readme (3).lnk"));
  EXPECT_EQ(sim.files.ReadText(Text(kUserDesktop) + u"\\Readme.lnk"), "other");
  const Lines lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " - Link already exists so this one has been renamed to: Readme (3)"),
            lines.end());
}

// Removing the locked link fails, so the new link is not written and not recorded. The log ends
// with the failure lines, then one report for the phase and one message.
TEST_F(LinksTest, LockedLinkWithTheProgramNameIsNeitherReplacedNorRecorded) {
  const Text existing = Text(kUserDesktop) + u"\\App.lnk";
  sim.files.WriteFile(existing, "old");
  sim.files.LockFile(existing);
  AddLink(kProgram, u"DesktopUser", u"App");
  install::CreateLinks(context);
  EXPECT_EQ(sim.files.ReadText(existing), "old");
  EXPECT_TRUE(context.records.UninstallFiles.empty());
  const Lines lines = NewLogLines();
  // The empty string is a blank line in the log before the phase report.
  EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
            (Lines{" - Removal of existing link failed.",
                   " - Link cannot be created because a link with the same name already exists",
                   "",
                   " - An error occurred trying to set one or more links so show message to user "
                   "and then continue"}));
  EXPECT_EQ(sim.ui.shown.size(), 1u);
}

// --- internet shortcuts ---

TEST_F(LinksTest, UrlFileHoldsTheAddressAndNoIconLinesWithoutIcon) {
  // With FORCESHELLUPDATE off, writing a URL file must still make ShellUpdateWanted true.
  context.settings.FORCESHELLUPDATE = false;
  // Setting UTF-8 as the default encoding is what puts the UTF-8 mark at the start of the expected
  // text below.
  context.files.SetDefaultTextEncoding(fileio::TextEncoding::kUtf8);
  auto& link = AddLink(u"www.example.com/help", u"DesktopUser", u"Help");
  // Clearing both icon fields leaves the file with no icon lines.
  link.icon_file.clear();
  link.icon_index.clear();
  install::CreateLinks(context);
  const Text file = Text(kUserDesktop) + u"\\Help.url";
  EXPECT_TRUE(Placed(file));
  EXPECT_EQ(sim.files.ReadText(file),
            "\xEF\xBB\xBF[InternetShortcut]\r\nURL=www.example.com/help\r\n");
  EXPECT_TRUE(ShellUpdateWanted(context.settings));
  // A URL file does not go through the shell link writer.
  EXPECT_EQ(sim.shell.ShellLinkCount(), 0u);
}

TEST_F(LinksTest, UrlFileWithIconNamesIndexThenFile) {
  auto& link = AddLink(u"https://example.com", u"DesktopUser", u"Site");
  link.icon_file = u"C:\\Icons\\site.ico";
  link.icon_index = u"2";
  install::CreateLinks(context);
  // With an icon, IconIndex is written before IconFile, each line ending in CRLF. This file has no
  // UTF-8 mark, as it uses the fixture's default encoding.
  EXPECT_EQ(sim.files.ReadText(Text(kUserDesktop) + u"\\Site.url"),
            "[InternetShortcut]\r\nURL=https://example.com\r\nIconIndex=2\r\n"
            "IconFile=C:\\Icons\\site.ico\r\n");
}

// --- the uninstaller link ---

TEST_F(LinksTest, UninstallerLinkStartsTheUninstallerWithItsDataFile) {
  context.settings.UNINSTALLERNAME = u"Uninstall-App.exe";
  const Text uninstaller = Text(kProgramFolder) + u"\\Uninstall-App.exe";
  context.records.UninstallerPath = uninstaller;
  context.records.UninstallDataPath = Text(kProgramFolder) + u"\\KVXun.dat";
  sim.files.WriteFile(uninstaller, "MZ");
  auto& link = AddLink(u"<UNINSTALLPROGRAM>", u"StartMenuUser", u"Uninstall App");
  // The expected show command below is 1, not 3, so the uninstaller link does not use the item's
  // window state.
  link.window_state = u"3";
  install::CreateLinks(context);
  const Text file = Text(kUserStartMenu) + u"\\Uninstall App.lnk";
  ASSERT_TRUE(Placed(file));
  const platform::ShellLinkData data = ReadLink(file);
  EXPECT_EQ(data.target, uninstaller);
  // The uninstaller takes its data file path as its argument, and its icon and working folder come
  // from the uninstaller itself.
  EXPECT_EQ(data.arguments, context.records.UninstallDataPath);
  EXPECT_EQ(data.icon_path, uninstaller);
  EXPECT_EQ(data.icon_index, 0);
  EXPECT_EQ(data.show_command, 1);
  EXPECT_EQ(data.working_folder, kProgramFolder);
  EXPECT_EQ(data.description, u"Uninstall App");
}

// With no uninstaller path set, the special target matches in any case, and the link is dropped
// without an error or a record.
TEST_F(LinksTest, UninstallerLinkWithoutUninstallSupportIsSkippedQuietly) {
  AddLink(u"<UninstallProgram>", u"StartMenuUser", u"Uninstall App");
  install::CreateLinks(context);
  EXPECT_TRUE(context.records.UninstallFiles.empty());
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_EQ(NewLogLines().back(),
            " - Uninstall support is not enabled so we can't create this link");
}

// --- the log and errors ---

TEST_F(LinksTest, LogsEveryStepOfALink) {
  // Impersonation is on, so the log must show the start and end of impersonation around the link
  // creation.
  context.account.Impersonation = true;
  auto& link = AddLink(kProgram, u"DesktopUser", u"Tool");
  link.arguments = u"/fast";
  install::CreateLinks(context);
  // A blank line opens each link's block, followed by the item as target "<TO>" location.
  EXPECT_EQ(NewLogLines(),
            (Lines{"",
                   " - Processing link: C:\\Program Files (x86)\\App\\App.exe<TO>DesktopUser",
                   " - Preparing to create link", " - Link arguments: /fast",
                   " - Link is for DesktopUser", " - Starting Impersonation",
                   " - Ending Impersonation", " - Ready to create link",
                   " - Link created successfully"}));
  EXPECT_EQ(ReadLink(Text(kUserDesktop) + u"\\Tool.lnk").arguments, u"/fast");
}

struct FailureCase {
  const char* name;
  RunMode mode;
  // The number of messages expected after the phase.
  size_t boxes;
};

class LinkFailureTest : public LinksTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LinkFailureTest, FailedLinksAreReportedOnceAfterThePhase) {
  // The first item fails on its target, and the second fails on an unresolved special folder. The
  // third still succeeds, so one bad link does not stop the others.
  AddLink(u"C:\\Missing\\Gone.exe", u"DesktopUser", u"Gone");
  AddLink(kProgram, u"<FOLDERNOTFOUND>\\Sub", u"Nowhere");
  AddLink(kProgram, u"DesktopUser", u"Fine");
  context.settings.RunMode = GetParam().mode;
  install::CreateLinks(context);
  EXPECT_EQ(context.records.UninstallFiles, std::vector<Text>{Text(kUserDesktop) + u"\\Fine.lnk"});
  const Lines lines = NewLogLines();
  for (const char* expected :
       {" - ERROR: Link path is not valid - link not created",
        " - Link not created because the special folder code (i.e. <&Hx> ) location couldn't be "
        "located on this computer",
        " - An error occurred trying to set one or more links so show message to user and then "
        "continue"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  }
  // Both failures share one report, which is shown in passive mode and suppressed in very silent
  // mode.
  EXPECT_EQ(sim.ui.shown.size(), GetParam().boxes);
}

INSTANTIATE_TEST_SUITE_P(Modes, LinkFailureTest,
                         ::testing::Values(FailureCase{"Passive", RunMode::kPassive, 1},
                                           FailureCase{"VerySilent", RunMode::kVerySilent, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinksTest, WriterFailureIsLoggedWithThePath) {
  // The next shell link write fails, so the link is logged with its full path and reported with
  // one message.
  sim.shell.FailNextShellLink(5);
  AddLink(kProgram, u"DesktopUser", u"Tool");
  install::CreateLinks(context);
  const Lines lines = NewLogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      " - ERROR: The link was supposed to be created, but an error occurred and "
                      "it was not. Full link path: C:\\Users\\User\\Desktop\\Tool.lnk"),
            lines.end());
  EXPECT_EQ(sim.ui.shown.size(), 1u);
}

TEST_F(LinksTest, UnexpectedErrorSuspendsThePhaseAndTheInstallGoesOn) {
  // The created-folder record is pre-filled. The first link needs a new subfolder, and the phase
  // then stops with kGeneralFileError, so the second link is never made.
  context.records.CreatedFolders.assign(30000, u"C:\\X");
  AddLink(kProgram, u"DesktopUser\\New", u"Tool");
  AddLink(kProgram, u"DesktopUser", u"Never");
  install::CreateLinks(context);
  EXPECT_FALSE(sim.files.Exists(Text(kUserDesktop) + u"\\Never.lnk"));
  const Lines lines = NewLogLines();
  // The last five log lines are the error block. Its third line is not checked.
  const Lines tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail[0], "**MAJOR LINK ERROR ENCOUNTERED!**");
  EXPECT_EQ(tail[1], "ERROR NUMBER: " + std::to_string(kGeneralFileError));
  EXPECT_EQ(tail[3], "");
  EXPECT_EQ(tail[4], " - Link processing suspended - Installation will now continue.");
  EXPECT_EQ(sim.ui.shown.size(), 1u);
}

// With no link items, the phase writes nothing at all to the log.
TEST_F(LinksTest, NoLinksNoLog) {
  install::CreateLinks(context);
  EXPECT_TRUE(NewLogLines().empty());
}

}  // namespace
}  // namespace kvx::testing
