// The conflicting-process phase against the simulated Windows: which running
// programs match the install's targets, how each close mode ends them, the
// user's answer, and the runs that end with exit code 7.
#include <gtest/gtest.h>

#include "install/conflicting_processes.h"
#include "tests/unit/install/install_sequence_fixture.h"
#include "ui/close_process_controller.h"

namespace kvx::testing {
namespace {

using text::Text;

constexpr char16_t kTarget[] = u"C:\\Program Files\\Tool 2.0\\app.exe";

bool IsRunning(sim::SimWindows& sim, uint32_t id) {
  for (const auto& program : sim.processes.running()) {
    if (program.process_id == id) return true;
  }
  return false;
}

// The question window as a user answers it.
class AnsweringWindow : public ui::CloseProcessView {
 public:
  explicit AnsweringWindow(bool answer) : answer_(answer) {}
  bool Run(const ui::CloseProcessPage& page) override {
    pages.push_back(page);
    return answer_;
  }
  std::vector<ui::CloseProcessPage> pages;

 private:
  bool answer_;
};

class ConflictingProcessesTest : public SequenceFixture {
 protected:
  ConflictingProcessesTest() {
    auto& system = context.system;
    system.OsMajor = 10;
    system.OsMinor = 0;
    system.Is64BitWindows = true;
    system.OsPlatform = 2;
    context.settings.PROCESSCLOSEMODE = 3;
  }
  // The installed program, running from its target as the user left it.
  uint32_t RunInstalledProgram(const Text& path = kTarget, uint32_t session = 1,
                               bool protected_process = false) {
    sim.files.WriteFile(path, "MZold");
    sim.processes.AddProgram(path, 0);
    return sim.processes.DeclareRunning(path, session, protected_process);
  }
  bool Running(uint32_t id) { return IsRunning(sim, id); }
  int CountLogged(const std::string& line) {
    const auto lines = LogEvents();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

TEST_F(ConflictingProcessesTest, TerminationModeEndsTheProgramAndReplacesItsFile) {
  const uint32_t id = RunInstalledProgram();
  EXPECT_EQ(Install(), std::nullopt);
  EXPECT_FALSE(Running(id));
  const auto bytes = sim.files.ReadFile(kTarget);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "MZapp");
  EXPECT_TRUE(Logged(" - ProcessCloseMode is 3"));
  EXPECT_TRUE(Logged(" - C:\\Program Files\\Tool 2.0\\app.exe    ProcID:" + std::to_string(id)));
  EXPECT_TRUE(Logged(" - Interferring Process: C:\\Program Files\\Tool 2.0\\app.exe"));
  EXPECT_TRUE(Logged(" - User wants them to end or this is a silent install, so we'll kill the processes"));
  EXPECT_TRUE(Logged(" - Now attempting non-RM-process stop."));
  EXPECT_TRUE(Logged(" - Processes killed successfully - now continuing"));
  EXPECT_TRUE(sim.processes.restart_manager.registered_counts.empty());
}

// A bootstrapper that started the engine from the target folder waits for its
// exit code: it is never ended, whichever way the processes are listed.
TEST_F(ConflictingProcessesTest, TheProgramThatStartedTheEngineIsNeverEnded) {
  for (const bool windows_64 : {true, false}) {
    SequenceRun run;
    run.context.system = context.system;
    run.context.system.Is64BitWindows = windows_64;
    run.sim.files.SetWindows64(windows_64);
    run.context.settings.PROCESSCLOSEMODE = 3;
    run.sim.files.WriteFile(kTarget, "MZold");
    run.sim.processes.AddProgram(kTarget, 0);
    const uint32_t id = run.sim.processes.DeclareRunning(kTarget);
    run.sim.processes.engine_parent_id = id;
    run.context.log.CreateInstallLog();
    install::CheckConflictingProcesses(run.context);
    EXPECT_TRUE(run.Logged(" - C:\\Program Files\\Tool 2.0\\app.exe    ProcID:" + std::to_string(id)))
        << "listed; 64-bit Windows: " << windows_64;
    EXPECT_TRUE(IsRunning(run.sim, id)) << "64-bit Windows: " << windows_64;
    EXPECT_FALSE(run.Logged(" - Interferring Process: C:\\Program Files\\Tool 2.0\\app.exe"));
  }
}

// Targets and running images compared as Windows names files: whatever the
// case, and a 32-bit install's System32 target is the SysWOW64 file.
TEST_F(ConflictingProcessesTest, MatchesRunningImagesAgainstAdjustedTargets) {
  struct Case {
    const char16_t* target;
    const char16_t* running;
    bool install_64;
    bool matched;
  } cases[] = {
      {u"C:\\Program Files\\Tool 2.0\\app.exe", u"c:\\program files\\tool 2.0\\APP.EXE", false, true},
      {u"C:\\Windows\\System32\\helper.exe", u"C:\\Windows\\SysWOW64\\helper.exe", false, true},
      {u"C:\\Windows\\System32\\helper.exe", u"C:\\Windows\\System32\\helper.exe", false, false},
      {u"C:\\Windows\\System32\\helper.exe", u"C:\\Windows\\System32\\helper.exe", true, true},
      {u"<SYSTEMFOLDER32BIT>\\helper.exe", u"C:\\Windows\\SysWOW64\\helper.exe", true, true},
      {u"C:\\Program Files\\Tool 2.0\\app.exe", u"C:\\Program Files\\Tool 2.0\\app2.exe", false, false},
  };
  for (const Case& c : cases) {
    SequenceRun run;
    run.context.system = context.system;
    run.context.settings.PROCESSCLOSEMODE = 0;
    run.context.settings.INSTALLAS64BIT = c.install_64;
    run.context.items.install_items.back().target_path = c.target;
    run.sim.files.WriteFile(c.running, "MZold");
    run.sim.processes.AddProgram(c.running, 0);
    // A 64-bit program runs from the true System32, past the engine's redirection.
    run.sim.files.DisableRedirection();
    run.sim.processes.DeclareRunning(c.running);
    run.sim.files.RevertRedirection();
    run.context.log.CreateInstallLog();
    install::CheckConflictingProcesses(run.context);
    const bool reported = run.Logged(" - Interferring Process: " + text::ToUtf8(c.target)) ||
                          run.Logged(" - Interferring Process: C:\\Windows\\SysWOW64\\helper.exe");
    EXPECT_EQ(reported, c.matched) << text::ToUtf8(c.target) << " / " << text::ToUtf8(c.running);
  }
}

// XP x64 and Server 2003 x64 are listed by executable names only: a target
// matches a running program of its file name, except the engine's own names.
TEST_F(ConflictingProcessesTest, NamesOnlyListingMatchesByFileNameButNeverSetup) {
  struct Case {
    const char16_t* name;
    bool matched;
  } cases[] = {{u"app.exe", true}, {u"Setup.exe", false}, {u"ZSet1.exe", false}};
  for (const Case& c : cases) {
    SequenceRun run;
    run.context.system = context.system;
    run.context.system.OsMajor = 5;
    run.context.system.OsMinor = 2;
    run.context.settings.PROCESSCLOSEMODE = 0;
    const Text target = Text(kProgram) + u"\\" + c.name;
    run.context.items.install_items.back().target_path = target;
    const Text elsewhere = Text(u"C:\\Tools\\") + c.name;
    run.sim.files.WriteFile(elsewhere, "MZ");
    run.sim.processes.AddProgram(elsewhere, 0);
    run.sim.processes.DeclareRunning(elsewhere);
    run.context.log.CreateInstallLog();
    install::CheckConflictingProcesses(run.context);
    EXPECT_EQ(run.Logged(" - Interferring Process: " + text::ToUtf8(target)), c.matched)
        << text::ToUtf8(c.name);
  }
}

// 32-bit Windows lists each process by its first module's path; without
// SeDebugPrivilege another session's processes stay closed to the listing.
TEST(ConflictingProcesses32BitTest, ModuleListingFindsTheRunningTarget) {
  sim::SimWindows sim(false);
  EngineContext context(sim.platform());
  context.system.OsMajor = 6;
  context.system.OsMinor = 1;
  context.system.OsPlatform = 2;
  sim.files.WriteFile(kTarget, "MZ");
  sim.processes.AddProgram(kTarget, 0);
  const uint32_t id = sim.processes.DeclareRunning(kTarget);
  install::ProcessCheck check;
  ASSERT_TRUE(install::ListRunningProcesses(context, check, false));
  EXPECT_TRUE(install::FindRunningProcesses(context, check, u"C:\\PROGRAM FILES\\TOOL 2.0\\APP.EXE",
                                            false));
  ASSERT_EQ(check.ProcessesToClose.size(), 1u);
  EXPECT_EQ(check.ProcessesToClose[0].id, id);
  EXPECT_FALSE(sim.processes.debug_privilege());  // enabled for the listing only
  // Found again, it is not added twice.
  EXPECT_FALSE(install::FindRunningProcesses(context, check, u"C:\\Program Files\\Tool 2.0", true));
  EXPECT_TRUE(install::CloseFoundProcesses(context, check, false));
  EXPECT_TRUE(sim.processes.running().empty());
}

TEST_F(ConflictingProcessesTest, ReportOnlyModeLeavesTheProgramRunning) {
  context.settings.PROCESSCLOSEMODE = 0;
  const uint32_t id = RunInstalledProgram();
  context.log.CreateInstallLog();
  install::CheckConflictingProcesses(context);
  EXPECT_TRUE(Running(id));
  EXPECT_TRUE(Logged(" - Interferring Process: C:\\Program Files\\Tool 2.0\\app.exe"));
  EXPECT_TRUE(Logged(
      " - WARNING: Due to developer choice, any conflicting processes as listed above will NOT be "
      "closed. This may greatly increase the chance of a reboot being required and/or errors "
      "occuring during install."));
  EXPECT_TRUE(sim.processes.terminations.empty());
}

// Mode 1: the Restart Manager hears of every target and shuts down what holds
// them before anything is terminated; mode 2 leaves programs to termination.
TEST_F(ConflictingProcessesTest, RestartManagerModesRegisterTargetsAndShutDownFirst) {
  for (int mode : {1, 2}) {
    SequenceRun run;
    run.context.system = context.system;
    run.context.settings.PROCESSCLOSEMODE = static_cast<int16_t>(mode);
    auto& items = run.context.items.install_items;
    items.push_back({u"D:\\Dist\\app.exe", u"C:\\Program Files\\Tool 2.0\\data.txt"});
    run.sim.files.WriteFile(u"D:\\Dist\\data.txt", "d");
    run.sim.processes.restart_manager.holders.push_back(
        {u"C:\\Program Files\\Tool 2.0\\data.txt", {5000, u"Notepad"}});
    run.sim.files.WriteFile(kTarget, "MZold");
    run.sim.processes.AddProgram(kTarget, 0);
    const uint32_t id = run.sim.processes.DeclareRunning(kTarget);
    run.context.log.CreateInstallLog();
    install::CheckConflictingProcesses(run.context);
    const auto& rm = run.sim.processes.restart_manager;
    const std::vector<Text> expected_files =
        mode == 1 ? std::vector<Text>{kTarget, u"C:\\Program Files\\Tool 2.0\\data.txt"}
                  : std::vector<Text>{u"C:\\Program Files\\Tool 2.0\\data.txt"};
    EXPECT_EQ(rm.registered_counts, std::vector<size_t>{expected_files.size()}) << mode;
    EXPECT_TRUE(run.Logged(" - Interferring Process: Notepad - Process ID: 5000")) << mode;
    EXPECT_EQ(rm.shutdowns, std::vector<bool>{true}) << mode;
    EXPECT_TRUE(run.Logged(
        " - RM shutdown of processes succeeded. Will continue with non-RM-process code."));
    EXPECT_TRUE(rm.holders.empty());
    EXPECT_FALSE(rm.session_open);
    // Mode 1's shutdown ended app.exe already; mode 2 terminated it.
    EXPECT_EQ(run.sim.processes.terminations.empty(), mode == 1) << mode;
    EXPECT_FALSE(IsRunning(run.sim, id)) << mode;
  }
}

TEST_F(ConflictingProcessesTest, RestartManagerGetsTargetsInBatchesOfAThousand) {
  context.settings.PROCESSCLOSEMODE = 1;
  for (int i = 0; i < 2500; ++i) {
    const Text name = u"\\f" + text::FromInt(i) + u".dat";
    sim.files.WriteFile(u"D:\\Dist\\many" + name, "x");
    sim.files.WriteFile(Text(kProgram) + u"\\many" + name, "x");
  }
  context.items.install_items.back() = {u"D:\\Dist\\many\\*.*", Text(kProgram) + u"\\many\\*.*"};
  context.log.CreateInstallLog();
  install::CheckConflictingProcesses(context);
  EXPECT_EQ(sim.processes.restart_manager.registered_counts, (std::vector<size_t>{1000, 1000, 500}));
  EXPECT_TRUE(Logged(" - Note: No conflicting processes were found via RM."));
  EXPECT_TRUE(Logged(" - No problematic currently running processes found."));
}

// A recursive group is matched file by file below its target: a program
// running two folders down is found.
TEST_F(ConflictingProcessesTest, RecursiveGroupsFindProgramsInSubfolders) {
  context.settings.PROCESSCLOSEMODE = 0;
  for (const char16_t* name : {u"\\a.dat", u"\\sub\\deep\\tool.exe"}) {
    sim.files.WriteFile(Text(u"D:\\Dist\\tree") + name, "MZnew");
  }
  const Text running = Text(kProgram) + u"\\tree\\sub\\deep\\tool.exe";
  sim.files.WriteFile(running, "MZold");
  sim.processes.AddProgram(running, 0);
  sim.processes.DeclareRunning(running);
  auto& item = context.items.install_items.back();
  item = {u"D:\\Dist\\tree\\*.*<RECURSIVE>", Text(kProgram) + u"\\tree\\*.*"};
  context.log.CreateInstallLog();
  install::CheckConflictingProcesses(context);
  EXPECT_TRUE(Logged(" - Interferring Process: C:\\Program Files\\Tool 2.0\\tree\\sub\\deep\\tool.exe"));
}

TEST_F(ConflictingProcessesTest, RebootReasonsSuspendTheRestartManager) {
  context.settings.PROCESSCLOSEMODE = 1;
  RunInstalledProgram(kTarget, 2);  // another user's session: neither RM nor the engine ends it
  context.log.CreateInstallLog();
  install::CheckConflictingProcesses(context);
  EXPECT_TRUE(Logged(
      " - WARNING: It has been determined that one or more of the processes to be closed cannot be "
      "closed now and might require a reboot. The reasons given for this are as follows: One or "
      "more processes are running in another session."));
  EXPECT_TRUE(Logged(" - RM processing suspended. Will continue with non-RM-process code."));
  EXPECT_TRUE(sim.processes.restart_manager.shutdowns.empty());
  EXPECT_TRUE(sim.processes.terminations.empty());
  EXPECT_TRUE(Logged(" - No problematic currently running processes found."));
}

TEST_F(ConflictingProcessesTest, VerySilentPatchEndsWhenAProgramCannotBeEnded) {
  context.settings.RunTimeType = u"Patch";
  context.settings.DeclaredType = u"Patch";
  const uint32_t id = RunInstalledProgram(kTarget, 1, true);
  context.log.CreateInstallLog();
  try {
    install::CheckConflictingProcesses(context);
    FAIL() << "setup went on";
  } catch (const SetupEnded& ended) {
    EXPECT_EQ(ended.code, ExitCode::kProcessesNotClosed);
  }
  EXPECT_TRUE(Running(id));
  EXPECT_EQ(std::count(sim.processes.terminations.begin(), sim.processes.terminations.end(), id), 2);
  for (const char* line :
       {" - One or more processes couldn't be stopped - trying again", " - Trying again.",
        " - Still failed.  Will alert user to close their programs manually, then continue.",
        " - **BEGIN UPDATED LIST OF RUNNING PROCESSES**",
        " - **END UPDATED LIST OF RUNNING PROCESSES**"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
  const Text returned = ReadText(Text(kTemp) + u"\\kvxreturnerror.dat");
  EXPECT_NE(returned.find(u"One or more of your open processes needed to be closed for install to "
                          u"be successful, but couldn't be automatically ended."),
            Text::npos);
}

TEST_F(ConflictingProcessesTest, InteractiveInstallShowsTheFailureAndGoesOn) {
  context.settings.RunMode = RunMode::kInteractive;
  AnsweringWindow window(true);
  context.close_process_window = &window;
  RunInstalledProgram(kTarget, 1, true);
  context.log.CreateInstallLog();
  install::CheckConflictingProcesses(context);
  ASSERT_EQ(window.pages.size(), 1u);
  EXPECT_EQ(window.pages[0].process_list, Text(kTarget) + u"\r\n");
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(sim.ui.shown[0].message,
            u"One or more of the processes that needed to be closed for install to be successful, "
            u"couldn't be ended. It is recommended that you manually close all of your "
            u"non-Setup-related open programs before clicking OK.");
}

// No: an upgrade into the old folder cannot go on while its program runs
// there; any other install goes on and leaves the program alone.
TEST_F(ConflictingProcessesTest, DecliningEndsOnlyAnUpgradeIntoTheSameFolder) {
  struct Case {
    const char16_t* old_folder;
    bool ends;
  } cases[] = {{kProgram, true}, {u"C:\\Program Files\\Tool 1.0", false}};
  for (const Case& c : cases) {
    SequenceRun run;
    run.context.system = context.system;
    run.context.settings.PROCESSCLOSEMODE = 3;
    run.context.settings.RunMode = RunMode::kInteractive;
    run.context.settings.RunTimeType = u"Patch";
    run.context.settings.OldFolder = c.old_folder;
    AnsweringWindow window(false);
    run.context.close_process_window = &window;
    run.sim.files.WriteFile(kTarget, "MZold");
    run.sim.processes.AddProgram(kTarget, 0);
    const uint32_t id = run.sim.processes.DeclareRunning(kTarget);
    run.context.log.CreateInstallLog();
    std::optional<ExitCode> code;
    try {
      install::CheckConflictingProcesses(run.context);
    } catch (const SetupEnded& ended) {
      code = ended.code;
    }
    EXPECT_EQ(code.has_value(), c.ends);
    if (c.ends) {
      EXPECT_EQ(*code, ExitCode::kProcessesNotClosed);
    } else {
      EXPECT_TRUE(run.Logged(" - User doesn't want them to end, so we'll leave the processes alone"));
    }
    EXPECT_TRUE(run.sim.processes.terminations.empty());
    EXPECT_TRUE(IsRunning(run.sim, id));
  }
}

// Found by its target and again under the install folder, one program is
// ended once; the engine running from that folder, and a program of another
// session there, are never ended.
TEST_F(ConflictingProcessesTest, EndsEachProgramOnceAndNeverTheEngineOrAnotherSession) {
  context.settings.PROCESSCLOSEALL = true;
  const uint32_t id = RunInstalledProgram();
  sim.system.module_file_name = Text(kProgram) + u"\\Setup.exe";
  const Text other = Text(kProgram) + u"\\other.exe";
  const uint32_t other_id = RunInstalledProgram(other, 2);
  context.log.CreateInstallLog();
  install::CheckConflictingProcesses(context);
  EXPECT_EQ(sim.processes.terminations, std::vector<uint32_t>{id});
  EXPECT_FALSE(sim.processes.engine_terminated);
  EXPECT_TRUE(Running(other_id));
  EXPECT_EQ(CountLogged(" - Interferring Process: C:\\Program Files\\Tool 2.0\\app.exe"), 1);
}

// The program that started the engine (a bootstrapper waiting for its exit
// code) holds a target: the Restart Manager is not asked to shut it down.
TEST_F(ConflictingProcessesTest, RestartManagerNeverShutsDownTheEnginesParent) {
  context.settings.PROCESSCLOSEMODE = 1;
  sim.processes.restart_manager.holders.push_back({kTarget, {sim.processes.engine_parent_id, u"Stub"}});
  context.log.CreateInstallLog();
  install::CheckConflictingProcesses(context);
  EXPECT_TRUE(sim.processes.restart_manager.shutdowns.empty());
  EXPECT_TRUE(sim.processes.terminations.empty());
  EXPECT_FALSE(sim.processes.restart_manager.session_open);
  EXPECT_TRUE(Logged(" - RM processing suspended. Will continue with non-RM-process code."));
  EXPECT_TRUE(Logged(" - No problematic currently running processes found."));
}

TEST_F(ConflictingProcessesTest, NamedUpdateProgramIsClosedOnlyForPatchRuns) {
  context.settings.UPDATECLOSEPROCESS = u"helper.exe";
  const Text helper = u"C:\\Tools\\helper.exe";
  const uint32_t id = RunInstalledProgram(helper);
  context.log.CreateInstallLog();
  install::CheckConflictingProcesses(context);
  EXPECT_TRUE(Running(id));
  EXPECT_FALSE(Logged(" - Now checking for any instances of: helper.exe"));

  context.settings.RunTimeType = u"Patch";
  install::CheckConflictingProcesses(context);
  EXPECT_TRUE(Logged(" - Now checking for any instances of: helper.exe"));
  EXPECT_FALSE(Running(id));
}

TEST_F(ConflictingProcessesTest, UnattendedRunsAnswerYesWithoutTheWindow) {
  for (RunMode mode : {RunMode::kPassive, RunMode::kVerySilent}) {
    context.settings.RunMode = mode;
    AnsweringWindow window(false);
    context.close_process_window = &window;
    EXPECT_TRUE(ui::AskCloseProcesses(context, u"C:\\a.exe\r\n"));
    EXPECT_TRUE(window.pages.empty());
  }
}

TEST_F(ConflictingProcessesTest, WindowTextsAndTheLoweredQuestion) {
  const ui::CloseProcessPage page = ui::LoadCloseProcessPage(context, u"C:\\a.exe\r\n");
  // Without a translation file the engine's English texts stand.
  EXPECT_EQ(page.process_list, u"C:\\a.exe\r\n");
  EXPECT_EQ(page.label_font.size, 11);
  EXPECT_EQ(page.button_font.size, 12);
  EXPECT_EQ(page.list_font.size, 10);
  EXPECT_TRUE(page.intro_font.bold);
  EXPECT_TRUE(page.yes_font.bold);
  EXPECT_EQ(page.question_lowered, page.advice.size() > 275);
}

}  // namespace
}  // namespace kvx::testing
