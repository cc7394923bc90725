/*
 * Tests the phase that runs each configured run-program item in order, logging a line that names
 * the variant and the full path, then a success or failure line. The fixture registers a batch
 * file, an executable, an HTML page and the system cmd.exe. It also gives the account user token
 * 0x77, so a standard-user start shows up as a nonzero token. Each case checks the simulated
 * start: token, show mode and wait flag, then either the command line for starts as the logged-on
 * user or the file and folder for ordinary starts.
 */
#include "core/run_decisions.h"
#include "install/run_programs_phase.h"

#include "run_program_fixture.h"

namespace kvx::testing {
namespace {

class RunProgramsPhaseTest : public RunProgramTest {
 protected:
  RunProgramsPhaseTest() {
    AddProgram(u"C:\\Dist\\tool.bat");
    AddProgram(u"C:\\Dist\\app.exe");
    AddProgram(u"C:\\Dist\\page.html");
    AddProgram(Text(kSystem) + u"\\cmd.exe");
    context.account.UserToken = 0x77;
  }

  // Appends one item; the command may be relative to the distribution folder, and by default the
  // item waits and does not run as a standard user.
  void Add(Text command, bool wait = true, bool standard_user = false) {
    context.items.run_programs.push_back({std::move(command), wait, standard_user});
  }
};

TEST_F(RunProgramsPhaseTest, EachVariantHasItsLabelAndStart) {
  struct Case {
    const char16_t* command;
    bool wait, standard_user;
    const char* label;
    int show;
    const char16_t* command_line;  // for starts as the logged-on user
  } cases[] = {
      {u"tool.bat", true, true, " - RUN PROGRAM (Run as Non-Admin, runmode 0): ", 0,
       u"C:\\Dist\\tool.bat"},
      {u"app.exe", true, true, " - RUN PROGRAM (Run as Non-Admin): ", 1, u"C:\\Dist\\app.exe"},
      {u"tool.bat", true, false, " - RUN PROGRAM (runmode 0): ", 0, nullptr},
      {u"app.exe", true, false, " - RUN PROGRAM: ", 1, nullptr},
      {u"tool.bat", false, true, " - RUN PROGRAM (Run as Non-Admin, NO WAIT, runmode 0): ", 0,
       u"C:\\Dist\\tool.bat"},
      {u"app.exe", false, true, " - RUN PROGRAM (Run as Non-Admin, NO WAIT): ", 1,
       u"C:\\Dist\\app.exe"},
      {u"tool.bat", false, false, " - RUN PROGRAM (NO WAIT, runmode 0): ", 0, nullptr},
      {u"app.exe", false, false, " - RUN PROGRAM (NO WAIT): ", 1, nullptr},
      {u"page.html", false, true, " - RUN PROGRAM (Run as Non-Admin, NO WAIT, CmdExecute): ", 0,
       u"C:\\Windows\\System32\\cmd.exe /C \"C:\\Dist\\page.html\""},
      {u"page.html", false, false, " - RUN PROGRAM (NO WAIT): ", 1, nullptr},
  };
  // Standard-user starts are only taken while impersonating; the next test shows the fallback.
  context.account.Impersonation = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared each round so the phase runs exactly this case's item.
    context.items.run_programs.clear();
    Add(c.command, c.wait, c.standard_user);
    install::RunProgramsPhase(context);
    const Lines lines = NewLogLines();
    ASSERT_GE(lines.size(), 2u);
    // The second-to-last line is the label followed by the command resolved against C:\Dist, so
    // tool.bat becomes C:\Dist\tool.bat.
    EXPECT_EQ(lines[lines.size() - 2], c.label + text::ToUtf8(u"C:\\Dist\\" + Text(c.command)));
    EXPECT_EQ(lines.back(), " - RUN PROGRAM SUCCESSFUL");
    const auto& start = sim.processes.starts().back();
    // Only standard-user starts carry a token (0x77 from the fixture); admin starts pass 0.
    EXPECT_EQ(start.token != 0, c.standard_user);
    // Batch files start with show 0 and executables with 1. The HTML page as non-admin goes
    // through cmd.exe /C with its path quoted, also with show 0.
    EXPECT_EQ(start.start.show, c.show);
    EXPECT_EQ(start.start.wait, c.wait);
    if (c.command_line) {
      EXPECT_EQ(start.command_line, c.command_line);
    } else {
      EXPECT_EQ(start.start.file, u"C:\\Dist\\" + Text(c.command));
      EXPECT_EQ(start.start.folder, kDist);
      EXPECT_FALSE(start.start.elevate);
    }
  }
}

TEST_F(RunProgramsPhaseTest, StandardUserStartNeedsImpersonationAndVista) {
  Add(u"app.exe", true, true);
  install::RunProgramsPhase(context);  // no impersonation
  context.account.Impersonation = true;
  context.system.OsMajor = 5;
  install::RunProgramsPhase(context);
  // Both runs fall back to the plain admin label: the first lacks impersonation, the second has
  // OsMajor 5.
  EXPECT_EQ(NewLogLines(), (Lines{" - RUN PROGRAM: C:\\Dist\\app.exe", " - RUN PROGRAM SUCCESSFUL",
                                  " - RUN PROGRAM: C:\\Dist\\app.exe", " - RUN PROGRAM SUCCESSFUL"}));
  for (const auto& start : sim.processes.starts()) EXPECT_EQ(start.token, 0u);
}

TEST_F(RunProgramsPhaseTest, SubfolderProgramRunsThereAndTheFolderReturns) {
  sim.files.MakeFolder(u"C:\\Dist\\setup2");
  Text folder_while_running;
  AddProgram(u"C:\\Dist\\setup2\\tool.exe", 0,
             [&] { folder_while_running = sim.files.GetCurrentDirectory(); });
  Add(u"setup2\\tool.exe /q");
  install::RunProgramsPhase(context);
  const auto& start = OnlyStart();
  EXPECT_EQ(start.start.file, u"C:\\Dist\\setup2\\tool.exe");
  EXPECT_EQ(start.start.arguments, u"/q");
  // The phase changes into the program's own folder for the run and restores C:\Dist afterwards.
  EXPECT_EQ(folder_while_running, u"C:\\Dist\\setup2");
  EXPECT_EQ(sim.files.GetCurrentDirectory(), kDist);
  // The stored item is rewritten in place to the full path, with its arguments kept.
  EXPECT_EQ(context.items.run_programs[0].command, u"C:\\Dist\\setup2\\tool.exe /q");
}

TEST_F(RunProgramsPhaseTest, FailedItemIsLoggedAndTheNextOneRuns) {
  AddProgram(u"C:\\Dist\\reboot.exe", 3010);
  // missing.exe is never registered, so its start fails; the phase logs it and goes on to
  // reboot.exe.
  Add(u"missing.exe");
  Add(u"reboot.exe");
  install::RunProgramsPhase(context);
  EXPECT_EQ(NewLogLines(),
            (Lines{" - RUN PROGRAM: C:\\Dist\\missing.exe", " - RUN PROGRAM FAILED!",
                   " - RUN PROGRAM: C:\\Dist\\reboot.exe", " - RUN PROGRAM SUCCESSFUL"}));
  // reboot.exe's exit code 3010 leaves the restart setting at 1.
  EXPECT_EQ(RestartSetting(context.settings), 1);
}

TEST_F(RunProgramsPhaseTest, NoItemsNoLines) {
  // With an empty item list the phase writes no log lines at all.
  install::RunProgramsPhase(context);
  EXPECT_TRUE(NewLogLines().empty());
}

}  // namespace
}  // namespace kvx::testing
