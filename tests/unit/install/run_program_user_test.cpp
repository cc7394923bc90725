/*
 * Tests starting a program as the logged-on user, either with the account's stored user token or
 * with a token borrowed from a running process of the console session. The fixture switches the
 * simulated security layer to admin credentials on a standard desktop and registers app.exe with
 * exit code 9. Each test then checks the recorded start (token, command line, folder and show
 * mode) and where that exit code is stored.
 */
#include "install/run_program_user.h"

#include "run_program_fixture.h"

namespace kvx::testing {
namespace {

class LoggedOnUserStartTest : public RunProgramTest {
 protected:
  LoggedOnUserStartTest() {
    sim.security.UseAdminCredentialsOnStandardDesktop();
    AddProgram(u"C:\\Dist\\app.exe", 9);
  }

  // Snapshot of the simulated process list; RunWithShellToken picks the process that lends its
  // token from this list.
  std::vector<platform::ProcessEntry> Running() {
    std::vector<platform::ProcessEntry> running;
    sim.security.ListProcesses(running);
    return running;
  }
};

TEST_F(LoggedOnUserStartTest, RunsWithTheUserTokenInTheCommandsFolder) {
  context.account.UserToken = 0x55;
  ASSERT_TRUE(install::RunAsLoggedOnUser(context, u"C:\\Dist\\app.exe -a", u"", true, true));
  const auto& start = OnlyStart();
  EXPECT_EQ(start.token, 0x55u);
  EXPECT_EQ(start.command_line, u"C:\\Dist\\app.exe -a");
  // An empty folder argument makes the start run in the folder of the command's executable,
  // C:\Dist.
  EXPECT_EQ(start.start.folder, u"C:\\Dist");
  EXPECT_EQ(start.start.show, platform::show_window::kHide);
  // The program's exit code 9 lands in the user-start field, while the ordinary exit code stays 0.
  EXPECT_EQ(context.settings.LastUserExitCode, 9u);
  EXPECT_EQ(context.settings.LastExitCode, 0u);

  ASSERT_TRUE(install::RunAsLoggedOnUser(context, u"C:\\Dist\\app.exe", u"C:\\Temp", false, false));
  EXPECT_EQ(sim.processes.starts().back().start.folder, u"C:\\Temp");
  EXPECT_EQ(sim.processes.starts().back().start.show, platform::show_window::kNormal);
}

TEST_F(LoggedOnUserStartTest, WithoutTokenNothingStarts) {
  // No user token is set in the account here, so the call returns false.
  EXPECT_FALSE(install::RunAsLoggedOnUser(context, u"C:\\Dist\\app.exe", u"", false, false));
}

TEST_F(LoggedOnUserStartTest, ShellTokenComesFromAMediumProcessOfTheConsoleSession) {
  ASSERT_TRUE(install::RunWithShellToken(context, u"C:\\Dist\\app.exe -a", true, Running()));
  const auto& start = OnlyStart();
  EXPECT_NE(start.token, 0u);
  EXPECT_EQ(start.start.folder, u"C:\\Dist");
  EXPECT_EQ(start.start.show, platform::show_window::kHide);
  EXPECT_FALSE(start.start.wait);
  // Every token opened while searching the process list has been closed again.
  EXPECT_EQ(sim.security.open_tokens(), 0u);
}

TEST_F(LoggedOnUserStartTest, ElevatedProcessesLendNoToken) {
  for (const auto& process : sim.security.processes) {
    // With every process raised to 0x3000, none is left at the medium level the token must come
    // from.
    sim.processes.SetIntegrityLevel(process.entry.id, 0x3000);
  }
  EXPECT_FALSE(install::RunWithShellToken(context, u"C:\\Dist\\app.exe", false, Running()));
  EXPECT_TRUE(sim.processes.starts().empty());
}

TEST_F(LoggedOnUserStartTest, ProcessesOfOtherSessionsLendNoToken) {
  // Moving the console session to 2 leaves every running process outside it.
  sim.security.console_session = 2;
  EXPECT_FALSE(install::RunWithShellToken(context, u"C:\\Dist\\app.exe", false, Running()));
  EXPECT_TRUE(sim.processes.starts().empty());
}

}  // namespace
}  // namespace kvx::testing
