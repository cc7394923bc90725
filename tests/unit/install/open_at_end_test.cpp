/*
 * Tests for the two end-of-install starts: OpenAtEnd, which runs a program or document given as a
 * command line, and OpenReadme, which opens the OPENREADME file. Under a bootstrapper switch, the
 * command is written to that switch's return file instead of being started. Otherwise the start
 * depends on the account. An impersonating engine uses the user's token and has no fallback. Under
 * the UAC state set by UseUacSwitchOn, the shell's token is used and a plain shell start serves as
 * the fallback. The readme is opened only with the shell's token when the engine is elevated.
 */
#include "install/open_at_end.h"

#include "run_program_fixture.h"

namespace kvx::testing {
namespace {

// The return file written under "/BS".
constexpr char16_t kReturn[] = u"C:\\Temp\\KVXBSreturn.dat";
// The return file written under "/IBS". Each switch writes only its own file.
constexpr char16_t kUpdateReturn[] = u"C:\\Temp\\KVXIUBSreturn.dat";
constexpr char16_t kNotepad[] = u"C:\\Windows\\notepad.exe";

class OpenAtEndTest : public RunProgramTest {
 protected:
  OpenAtEndTest() {
    AddProgram(u"C:\\Dist\\app.exe");
    AddProgram(u"C:\\Dist\\page.html");
    AddProgram(kNotepad);
    AddProgram(Text(kSystem) + u"\\cmd.exe");
  }
  // Puts the account into the UAC state under which, per the tests below, OpenAtEnd starts through
  // the shell's token.
  void UseUacSwitchOn() { context.account.UacState = 4; }
};

TEST_F(OpenAtEndTest, BootstrapperGetsTheCommandInItsReturnFile) {
  context.settings.CommandArgs = u"/S /BS";
  install::OpenAtEnd(context, u"C:\\Dist\\app.exe /x");
  EXPECT_EQ(sim.files.ReadText(kReturn), "C:\\Dist\\app.exe /x\r\n");
  // The readme chosen as well replaces the program: each call writes the file anew.
  context.settings.OPENREADME = u"C:\\Dist\\read me.txt";
  // A .txt readme becomes a notepad command line with the full path unquoted. It overwrites the
  // program line, so the file holds one command.
  install::OpenReadme(context);
  EXPECT_EQ(sim.files.ReadText(kReturn), "C:\\Windows\\notepad.exe C:\\Dist\\read me.txt\r\n");
  // Under a bootstrapper switch, nothing is started.
  EXPECT_TRUE(sim.processes.starts().empty());
  EXPECT_FALSE(sim.files.Exists(kUpdateReturn));
}

TEST_F(OpenAtEndTest, UpdateBootstrapperHasItsOwnReturnFile) {
  context.settings.CommandArgs = u"/IBS";
  install::OpenAtEnd(context, u"C:\\Dist\\app.exe");
  EXPECT_EQ(sim.files.ReadText(kUpdateReturn), "C:\\Dist\\app.exe\r\n");
  EXPECT_FALSE(sim.files.Exists(kReturn));
  EXPECT_TRUE(sim.processes.starts().empty());
}

// The command line is split into a file and arguments, run from the file's folder. A program is
// shown normally and a document is minimised, neither elevated nor waited for.
TEST_F(OpenAtEndTest, NormalStartShowsProgramsAndMinimisesDocuments) {
  install::OpenAtEnd(context, u"C:\\Dist\\app.exe /x");
  install::OpenAtEnd(context, u"C:\\Dist\\page.html");
  const auto& starts = sim.processes.starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].start.file, u"C:\\Dist\\app.exe");
  EXPECT_EQ(starts[0].start.arguments, u"/x");
  EXPECT_EQ(starts[0].start.folder, kDist);
  EXPECT_EQ(starts[0].start.show, platform::show_window::kNormal);
  EXPECT_FALSE(starts[0].start.elevate);
  EXPECT_FALSE(starts[0].start.wait);
  EXPECT_EQ(starts[1].start.file, u"C:\\Dist\\page.html");
  EXPECT_EQ(starts[1].start.show, platform::show_window::kMinimized);
}

TEST_F(OpenAtEndTest, WithoutElevationUsesTheShellsToken) {
  UseUacSwitchOn();
  install::OpenAtEnd(context, u"C:\\Dist\\page.html");
  const auto& start = OnlyStart();
  EXPECT_NE(start.token, 0u);
  // A document started with the shell's token runs through cmd.exe /C with its path in quotes, in
  // a hidden window.
  EXPECT_EQ(start.command_line, u"C:\\Windows\\System32\\cmd.exe /C \"C:\\Dist\\page.html\"");
  EXPECT_EQ(start.start.show, platform::show_window::kHide);
}

TEST_F(OpenAtEndTest, WithoutElevationFallsBackToANormalStart) {
  UseUacSwitchOn();
  // With no processes to take a token from, the start falls back to a plain shell start with no
  // token.
  sim.security.processes.clear();
  install::OpenAtEnd(context, u"C:\\Dist\\app.exe");
  const auto& start = OnlyStart();
  EXPECT_EQ(start.token, 0u);
  EXPECT_TRUE(start.shell_execute);
  EXPECT_EQ(start.start.file, u"C:\\Dist\\app.exe");
}

TEST_F(OpenAtEndTest, LoggedOnUserStartHasNoFallback) {
  constexpr char16_t kProblem[] =
      u"There was a problem running the program automatically from the installer. Please just "
      u"manually run the program.";
  context.account.Impersonation = true;  // an administrator working for the standard user
  // A non-zero user token, which the start must pass through unchanged.
  context.account.UserToken = 0x77;
  install::OpenAtEnd(context, u"C:\\Dist\\app.exe");
  EXPECT_EQ(OnlyStart().token, 0x77u);
  EXPECT_TRUE(sim.ui.shown.empty());

  // A zero token makes the impersonated start fail. The problem message is set and shown, and no
  // plain start follows.
  context.account.UserToken = 0;  // the start fails
  install::OpenAtEnd(context, u"C:\\Dist\\app.exe");
  EXPECT_EQ(context.settings.MessageText, kProblem);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(sim.ui.shown[0].message, kProblem);
  EXPECT_EQ(sim.processes.starts().size(), 2u);  // no normal start after it

  // In passive mode, the same failure shows no message.
  context.settings.RunMode = RunMode::kPassive;
  install::OpenAtEnd(context, u"C:\\Dist\\app.exe");
  EXPECT_EQ(sim.ui.shown.size(), 1u);
}

// With the engine not elevated, the readme opens as a normal start of notepad with the full path
// as its argument, and OPENREADME is left unchanged.
TEST_F(OpenAtEndTest, TextReadmeOpensInNotepadWithTheWholePath) {
  sim.security.elevated = false;  // the engine runs at the user's level
  context.settings.OPENREADME = u"C:\\Dist\\read me.txt";
  install::OpenReadme(context);
  const auto& start = OnlyStart();
  EXPECT_EQ(start.start.file, kNotepad);
  EXPECT_EQ(start.start.arguments, u"C:\\Dist\\read me.txt");
  EXPECT_EQ(context.settings.OPENREADME, u"C:\\Dist\\read me.txt");
}

// The end program may need the engine's rights; the readme never does.
TEST_F(OpenAtEndTest, ElevatedEngineOpensTheReadmeOnlyWithTheShellsToken) {
  context.settings.OPENREADME = u"C:\\Dist\\read me.txt";
  install::OpenReadme(context);
  const auto& start = OnlyStart();
  EXPECT_NE(start.token, 0u);
  EXPECT_EQ(start.command_line, u"C:\\Windows\\notepad.exe C:\\Dist\\read me.txt");
  // An error of 0 means the token start succeeded.
  EXPECT_EQ(start.error, 0u);

  context.settings.OPENREADME = u"C:\\Dist\\page.html";  // a document: the interpreter opens it
  install::OpenReadme(context);
  EXPECT_EQ(sim.processes.starts().back().command_line,
            u"C:\\Windows\\System32\\cmd.exe /C \"C:\\Dist\\page.html\"");
  EXPECT_NE(sim.processes.starts().back().token, 0u);

  // With no shell session to lend a token, the readme is skipped and the start count stays at 2.
  sim.security.console_session = 2;  // no shell to lend a token: nothing opens
  install::OpenReadme(context);
  EXPECT_EQ(sim.processes.starts().size(), 2u);

  // The end program is not limited to the shell's token, so it falls back to a plain shell start.
  install::OpenAtEnd(context, u"C:\\Dist\\app.exe");  // the end program still starts
  EXPECT_TRUE(sim.processes.starts().back().shell_execute);
}

}  // namespace
}  // namespace kvx::testing
