/*
 * Tests of the whole install sequence run over the fixture's simulated Windows: the order of its
 * BEGIN/END log phases for plain, upgrade and patch runs, the patch record file, the file
 * installation mode, the DLL search line, progress steps, and how the uninstaller is found, copied
 * to a per-run temp folder and installed. Most tests call Install and then read the log through
 * LogEvents, the simulated files and the context's settings. Failure cases check the exit code and
 * that nothing reached the program folder.
 */
#include <algorithm>

#include "install/install_sequence_internal.h"
#include "tests/unit/install/install_sequence_fixture.h"

namespace kvx::testing {
namespace {

// rfind(prefix, 0) only matches at position 0, so this keeps the lines that start with " - BEGIN "
// or " - END " and lets phase order be compared apart from every other log line.
std::vector<std::string> Brackets(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (line.rfind(" - BEGIN ", 0) == 0 || line.rfind(" - END ", 0) == 0) out.push_back(line);
  }
  return out;
}

// The exact phases of the fixture's plain run; any phase added, dropped or moved makes the
// comparison at the plain-install test fail.
const std::vector<std::string> kPlainInstallPhases = {
    " - BEGIN Program Installation",
    " - BEGIN inserting the user chosen program path into the KVXset.dat file",
    " - END inserting the user chosen program path into the KVXset.dat file",
    " - BEGIN Copying Files",
    " - END Copying Files",
    " - BEGIN Getting the Uninstall File Path",
    " - END Getting the Uninstall File Path",
    " - BEGIN Processing Links",
    " - END Processing Links",
    " - BEGIN Processing Registry",
    " - BEGIN Processing Registry DeleteValue Statements",
    " - END Processing Registry DeleteValue Statements",
    " - BEGIN Processing Registry DeleteKey Statements",
    " - END Processing Registry DeleteKey Statements",
    " - BEGIN Processing Registry CreateKey Statements",
    " - END Processing Registry CreateKey Statements",
    " - BEGIN Processing Registry SetKeyValue Statements",
    " - END Processing Registry SetKeyValue Statements",
    " - END Processing Registry",
    " - BEGIN Putting Uninstall info in Add/Remove Programs",
    " - END Putting Uninstall info in Add/Remove Programs",
    " - BEGIN OpenProgram requestedExecutionLevel Processing",
    " - END OpenProgram requestedExecutionLevel Processing",
    " - BEGIN Writing Uninstall Info File",
    " - END Writing Uninstall Info File",
    " - BEGIN Processing Run Program items",
    " - END Processing Run Program items",
    " - END Program Installation",
};

using SequenceTest = SequenceFixture;

// Logged whenever the uninstaller cannot be written out; shared by the two tests that stop the
// install that way.
constexpr char kUninstallerMissingLine[] =
    " - ERROR: The uninstaller could not be located to be written for the install. The install "
    "cannot continue. This is potentially a sign that some security software has incorrectly "
    "blocked the uninstaller - you may wish to try disabling any such software and then trying "
    "to install again.";

// Beyond the phases: the flags left after completion, the installed uninstaller equal to resource
// 5's bytes, KVXun.dat written and exactly one association notification.
TEST_F(SequenceTest, PlainInstallRunsItsPhasesInOrderAndCompletes) {
  EXPECT_EQ(Install(), std::nullopt);
  const auto lines = LogEvents();
  EXPECT_EQ(Brackets(lines), kPlainInstallPhases);
  EXPECT_EQ(lines.back(), "**PROGRAM INSTALLATION COMPLETE!**");
  const auto& s = context.settings;
  EXPECT_FALSE(s.InstallInProgress);
  EXPECT_TRUE(s.CancelAllowed);
  EXPECT_TRUE(s.UninstallFileWritten);
  EXPECT_EQ(sim.files.ReadFile(u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe"),
            (std::vector<uint8_t>{'M', 'Z', 'u', 'n'}));
  EXPECT_TRUE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\app.exe"));
  EXPECT_TRUE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\KVXun.dat"));
  EXPECT_EQ(sim.shell.association_notifications, 1);
}

// Each wanted line is searched for from the previous match on, so the wanted lines must appear in
// that order while other lines may sit between them; the first one missing fails with its text.
void ExpectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  auto at = lines.begin();
  for (const auto& line : wanted) {
    at = std::find(at, lines.end(), line);
    ASSERT_NE(at, lines.end()) << line;
  }
}

TEST_F(SequenceTest, UpgradeInstallBracketsItsUpgradeSteps) {
  context.settings.RunTimeType = u"Patch";
  context.settings.OldFolder = u"C:\Program Files\Tool 1.0";
  // The old version's uninstaller, which removes it completely.
  const text::Text old_uninstaller = u"C:\\Program Files\\Tool 1.0\\Uninstall-Tool.exe";
  sim.files.WriteFile(old_uninstaller, "MZ");
  sim.processes.AddProgram(old_uninstaller, 0);
  context.settings.OldUninstallCommand =
      u"\"" + old_uninstaller + u"\" C:\\Program Files\\Tool 1.0\\KVXun.dat";
  context.settings.OldUninstallDataPath = u"C:\\Program Files\\Tool 1.0\\KVXun.dat";
  EXPECT_EQ(Install(), std::nullopt);
  // Prints every bracket line on failure, so the real order can be compared with the wanted one.
  SCOPED_TRACE(::testing::PrintToString(Brackets(LogEvents())));
  ExpectInOrder(Brackets(LogEvents()),
                {" - BEGIN Preinstall Upgrade Processing", " - END Preinstall Upgrade Processing",
                 " - BEGIN Copying Files", " - END Copying Files",
                 " - BEGIN Postcopy Upgrade Processing", " - END Postcopy Upgrade Processing",
                 " - BEGIN Getting the Uninstall File Path"});
}

TEST_F(SequenceTest, PatchInstallRecordsItselfAndSkipsTheEngineCopy) {
  auto& s = context.settings;
  s.RunTimeType = s.TYPE = s.DeclaredType = u"Patch";
  s.SETINSTALLEDPATCH = u" Fix A , Tool ,Fix B";
  sim.files.WriteFile(u"D:\\Dist\\Setup.exe", std::string(300 * 1024, 'x'));
  sim.files.WriteFile(u"C:\\Program Files\\Tool 2.0\\kvxpatch.dat", "Fix A/*\\\r\n");
  sim.files.SetAttributes(u"C:\\Program Files\\Tool 2.0\\kvxpatch.dat", 3);
  EXPECT_EQ(Install(), std::nullopt);
  ExpectInOrder(Brackets(LogEvents()),
                {" - BEGIN Getting the Uninstall File Path", " - BEGIN Special Patch Processing",
                 " - END Special Patch Processing", " - BEGIN Processing Links"});
  EXPECT_FALSE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\kvxexec.dat"));
  const auto record = u"C:\\Program Files\\Tool 2.0\\kvxpatch.dat";
  EXPECT_EQ(ReadText(record), u"Fix A/*\\\r\nTool/*\\ 2.0\r\nFix B/*\\\r\n");
  EXPECT_EQ(sim.files.AttributesOf(record), 3u);
}

// The patch "Tool Fix 1.1" for the installed "Tool 2.0" (NAME "Tool" in its
// uninstall data): its uninstall link goes into the installed program's group.
TEST(PatchSequence, UninstallLinkFollowsTheInstalledProgramsGroup) {
  namespace sf = platform::special_folder;
  // Stand in for the common and per-user start menu program folders via the special folder table.
  const text::Text common = u"C:\\ProgramData\\Programs";
  const text::Text user = u"C:\\Users\\User\\Programs";
  struct Case {
    const char16_t* group;  // folder created, below common or user
    bool in_common;
    const char16_t* link;  // expected link file; empty: none
  };
  // The link follows a group named after FoundVersion (common) or OldProgramName (user); a group
  // named only after the patch's own NAME gets no link.
  const Case cases[] = {
      {u"Tool 2.0", true,
       u"C:\\ProgramData\\Programs\\Tool 2.0\\Installed Updates\\Uninstall Update - Tool Fix 1.1.lnk"},
      {u"Tool", false,
       u"C:\\Users\\User\\Programs\\Tool\\Installed Updates\\Uninstall Update - Tool Fix 1.1.lnk"},
      {u"Tool Fix", true, u""},
  };
  // A fresh run per case, since each creates a different group folder.
  for (const Case& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.group));
    SequenceRun run;
    run.sim.system.special_folders[sf::kCommonPrograms] = common;
    run.sim.system.special_folders[sf::kPrograms] = user;
    run.sim.files.MakeFolder((c.in_common ? common : user) + u"\\" + c.group);
    auto& s = run.context.settings;
    s.RunTimeType = s.TYPE = s.DeclaredType = u"Patch";
    s.NAME = u"Tool Fix";
    s.VERSION = u" 1.1";
    s.FoundVersion = u"Tool 2.0";
    s.OldProgramName = u"Tool";
    EXPECT_EQ(run.Install(), std::nullopt);
    bool linked = false;
    for (const auto& link : run.context.items.links) {
      linked = linked || link.name == u"Uninstall Update - Tool Fix 1.1";
    }
    // An empty expected path means no link of that name may be in the item list.
    EXPECT_EQ(linked, *c.link != u'\0');
    if (*c.link) EXPECT_TRUE(run.sim.files.Exists(c.link));
  }
}

// The old program's data is UTF-8 while the default is UTF-16LE; the new record must begin with a
// byte-order mark and carry UTF-8 text, so the patched program's encoding wins.
TEST_F(SequenceTest, NewPatchRecordTakesThePatchedProgramsEncoding) {
  auto& s = context.settings;
  s.RunTimeType = s.TYPE = s.DeclaredType = u"Patch";
  s.FoundVersion = u"Tool 1.0";
  s.OldDataEncoding = static_cast<int32_t>(fileio::TextEncoding::kUtf8);
  context.files.SetDefaultTextEncoding(fileio::TextEncoding::kUtf16Le);
  EXPECT_EQ(Install(), std::nullopt);
  const auto bytes = sim.files.ReadFile(u"C:\\Program Files\\Tool 2.0\\kvxpatch.dat");
  const std::string expected = "\xEF\xBB\xBFTool/*\\ 2.0\r\n";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

// Whoever creates the record also removes it: the install that made it names
// it among its installed files; one that only adds a line leaves it alone.
TEST_F(SequenceTest, PatchRecordBelongsToTheInstallThatCreatedIt) {
  auto& s = context.settings;
  s.RunTimeType = s.TYPE = s.DeclaredType = u"Patch";
  s.FoundVersion = u"Tool 1.0";
  const text::Text record = u"C:\\Program Files\\Tool 2.0\\kvxpatch.dat";
  const auto names_record = [&] {
    for (const auto& entry : context.records.InstalledFiles) {
      if (entry == record) return true;
    }
    return false;
  };
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_TRUE(sim.files.Exists(record));
  EXPECT_TRUE(names_record());
  // Cleared so the second install's InstalledFiles shows only what that run did; the record file
  // left by the first run still exists.
  context.records = {};
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_FALSE(names_record()) << "the record existed before this install";
}

// threshold is MoveThreshold in bytes: setting 1 gives 1, 30 gives 30 << 20 = 31457280, 5 gives 5
// << 20 = 5242880. Without an exe distribution, or with setting 0, the mode is Copy and the
// threshold 0.
TEST_F(SequenceTest, FileInstallationModeFollowsTheMoveSetting) {
  struct Case {
    bool via_exe;
    int16_t setting;
    const char* line;
    int64_t threshold;
  };
  const Case cases[] = {
      {true, 0, " - File installation mode: Copy", 0},
      {false, 1, " - File installation mode: Copy", 0},
      {true, 1, " - File installation mode: Attempt move for all files", 1},
      {true, 30, " - File installation mode: Attempt move for larger files, otherwise copy",
       30ll << 20},
      {true, 5, " - File installation mode: Attempt move for files over 5MB, otherwise copy",
       5ll << 20},
  };
  // The log is created once so each case's line can be read back as the last one in the file.
  context.log.CreateInstallLog();
  for (const auto& c : cases) {
    context.settings.ViaExeDistribution = c.via_exe;
    context.settings.ALLOWINSTALLFILEMOVES = c.setting;
    install::sequence::ChooseFileInstallationMode(context);
    EXPECT_EQ(LogEvents().back(), c.line);
    EXPECT_EQ(context.settings.MoveThreshold, c.threshold) << c.line;
  }
}

TEST(SequenceDllSearchTest, LogNamesAStartThatCouldNotRestrictTheDllSearch) {
  struct Case {
    platform::DllSearch search;
    // nullptr means that search mode must leave no line mentioning the DLL search.
    const char* line;  // nullptr: no line about the DLL search
  } cases[] = {
      {platform::DllSearch::kSystemFolderOnly, nullptr},
      {platform::DllSearch::kCurrentFolderRemoved,
       " - Safe DLL search flags are unavailable; using SetDllDirectory fallback."},
      {platform::DllSearch::kUnrestricted,
       " - Safe DLL search flags are unavailable; the DLL search is not restricted."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.search));
    SequenceRun run;
    run.sim.system.dll_search = c.search;
    EXPECT_EQ(run.Install(), std::nullopt);
    const auto lines = run.LogEvents();
    const auto first_phase = std::find(
        lines.begin(), lines.end(),
        " - BEGIN inserting the user chosen program path into the KVXset.dat file");
    const auto about = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("DLL search") != std::string::npos;
    });
    if (!c.line) {
      EXPECT_EQ(about, lines.end());
      continue;
    }
    ASSERT_NE(about, lines.end());
    EXPECT_EQ(*about, c.line);
    // Comparing iterators into the same vector: the DLL line must come before the first phase's
    // BEGIN line.
    EXPECT_LT(about, first_phase);  // written once the log is open, before the first phase
    EXPECT_EQ(std::count(lines.begin(), lines.end(), *about), 1);
  }
}

// No advance_progress_view is set, so progress stays off even though SHOWPROGRESSBAR asks for it.
TEST_F(SequenceTest, RunWithoutWizardWindowMakesNoProgressSteps) {
  context.settings.SHOWPROGRESSBAR = true;
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_FALSE(context.settings.ProgressEnabled);
}

TEST_F(SequenceTest, WizardWindowGetsTheSequencesProgressSteps) {
  int steps = 0;
  // Counts the calls; the run must make at least 8 progress steps and leave progress enabled.
  context.advance_progress_view = [&] { ++steps; };
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_TRUE(context.settings.ProgressEnabled);
  EXPECT_GE(steps, 8);
}

// A KVXUninstaller.exe in the setup folder is used instead of resource 5. Its copy goes into a
// per-run KVXRUN folder under temp, named "S-" plus UNINSTALLERNAME, and becomes the source of the
// reserved item 0.
TEST_F(SequenceTest, UninstallerComesFromTheSetupFolderInTestMode) {
  sim.files.WriteFile(u"D:\\Dist\\KVXUninstaller.exe", "MZtest");
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_TRUE(Logged(" - Uninstaller TEST mode - using KVXUninstaller.exe in current path instead "
                     "of extracting from resource"));
  EXPECT_EQ(sim.files.ReadText(u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe"), "MZtest");
  const text::Text& copy = context.items.install_items[0].source_path;
  EXPECT_EQ(copy, context.settings.UninstallerTempCopy);
  EXPECT_TRUE(text::StartsWith(copy, text::Text(kTemp) + u"\\KVXRUN")) << text::ToUtf8(copy);
  EXPECT_TRUE(text::EndsWith(copy, u"\\S-Uninstall-Tool.exe")) << text::ToUtf8(copy);
  EXPECT_EQ(context.records.UninstallerPath, u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe");
}

// With DefinitionCarried set the loose file is ignored and the installed uninstaller holds the
// resource bytes "MZun".
TEST_F(SequenceTest, ALooseUninstallerBesideAnEngineCarryingItsDefinitionIsIgnored) {
  sim.files.WriteFile(u"D:\\Dist\\KVXUninstaller.exe", "MZplanted");
  context.settings.DefinitionCarried = true;
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_FALSE(Logged(" - Uninstaller TEST mode - using KVXUninstaller.exe in current path "
                      "instead of extracting from resource"));
  EXPECT_EQ(sim.files.ReadText(u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe"), "MZun");
}

// A locked file already at the shared temp name neither stops the install nor gets installed, and
// it is left as it was.
TEST_F(SequenceTest, APlantedHeldOpenTempCopyIsNotInstalled) {
  sim.files.WriteFile(kSharedTempUninstaller, "MZplanted");
  sim.files.LockFile(kSharedTempUninstaller);
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_EQ(sim.files.ReadText(u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe"), "MZun");
  EXPECT_EQ(sim.files.ReadText(kSharedTempUninstaller), "MZplanted");
}

// on_pump runs while the UI is pumped; it rewrites the temp copy once it holds the resource bytes,
// so the change lands between extraction and the file phase and must end the run with
// kInstallFolderError before any file is installed.
TEST_F(SequenceTest, ATempCopyChangedBeforeTheFilePhaseStopsTheInstall) {
  sim.ui.on_pump = [this] {
    const text::Text& copy = context.settings.UninstallerTempCopy;
    if (!copy.empty() && sim.files.ReadText(copy) == "MZun") sim.files.WriteFile(copy, "MZxx");
  };
  EXPECT_EQ(Install(), ExitCode::kInstallFolderError);
  EXPECT_FALSE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe"));
  EXPECT_FALSE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\app.exe"));
}

TEST_F(SequenceTest, AnUninstallerCopyThatCannotBeWrittenInFullStopsTheInstall) {
  // The program is larger than what is left on the temp folder's drive.
  sim.system.rc_data[5] = std::vector<uint8_t>(2 << 20, 'u');
  sim.files.SetCapacity(u"C:", 1 << 20);
  EXPECT_EQ(Install(), ExitCode::kInstallFolderError);
  EXPECT_TRUE(Logged(kUninstallerMissingLine));
  EXPECT_FALSE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe"));
}

TEST_F(SequenceTest, MissingUninstallerStopsTheInstallWithCode28) {
  // Without resource 5 there is no uninstaller to extract: exit code 28, nothing copied, and
  // kvxreturnerror.dat left in the temp folder.
  sim.system.rc_data.erase(5);
  EXPECT_EQ(Install(), ExitCode::kInstallFolderError);
  EXPECT_TRUE(Logged(kUninstallerMissingLine));
  EXPECT_FALSE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\app.exe"));
  EXPECT_TRUE(sim.files.Exists(text::Text(kTemp) + u"\\kvxreturnerror.dat"));
}

// Interactive, overwriting refused, and app.exe already in the folder: the sequence returns
// normally but with InstallContinues cleared, ExitCode kFilesExistInFolder, the temp copy deleted,
// no log kept in D:\Dist and no KVXun.dat.
TEST_F(SequenceTest, RefusedFolderEndsTheSequenceForAnotherChoice) {
  context.settings.RunMode = RunMode::kInteractive;
  context.settings.PROGRAMFOLDEROVERWRITE = false;
  context.settings.InstallContinues = true;
  sim.files.WriteFile(u"C:\\Program Files\\Tool 2.0\\app.exe", "old");
  EXPECT_EQ(Install(), std::nullopt);
  const auto& s = context.settings;
  EXPECT_FALSE(s.InstallContinues);
  EXPECT_FALSE(s.InstallInProgress);
  EXPECT_FALSE(s.FileCopyAborted);
  EXPECT_EQ(s.ExitCode, ExitCode::kFilesExistInFolder);
  ASSERT_FALSE(s.UninstallerTempCopy.empty());
  EXPECT_FALSE(sim.files.Exists(s.UninstallerTempCopy));
  EXPECT_FALSE(sim.files.Exists(u"D:\\Dist\\Install Log-Tool.txt")) << "interactive: discarded";
  EXPECT_FALSE(sim.files.Exists(u"C:\\Program Files\\Tool 2.0\\KVXun.dat"));
}

}  // namespace
}  // namespace kvx::testing
