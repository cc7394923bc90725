#include "install/open_for_user.h"

#include "run_program_fixture.h"

namespace kvx::testing {
namespace {

constexpr char16_t kNotepad[] = u"C:\\Windows\\notepad.exe";
constexpr char16_t kLogFile[] = u"C:\\Dist\\Install Log-Demo.txt";

class OpenForUserTest : public RunProgramTest {
 protected:
  OpenForUserTest() {
    AddProgram(kNotepad);
    // The 32-bit engine's System32 is the SysWOW64 folder.
    sim.files.WriteFile(u"C:\\Windows\\SysWOW64\\rundll32.exe", "MZ");
    sim.processes.AddProgram(Text(kSystem) + u"\\rundll32.exe", 0);
  }
  bool OpenLog() {
    platform::ProcessStart start;
    start.file = kNotepad;
    start.arguments = kLogFile;
    return install::OpenForUser(context, start);
  }
  uint32_t ShellId() const {
    for (const auto& process : sim.security.processes) {
      if (process.entry.name == u"explorer.exe") return process.entry.id;
    }
    return 0;
  }
};

// Who runs the engine decides who gets the window: the user's desktop shell
// lends its token only where the engine stands above it.
TEST_F(OpenForUserTest, NotepadRunsWithTheShellsTokenOnlyAboveTheUsersLevel) {
  enum class Machine { kElevatedAdmin, kLimitedAdmin, kStandardUser, kUacOff, kAdminOnUserDesktop };
  struct Case {
    Machine machine;
    bool shell_token;
  } cases[] = {
      {Machine::kElevatedAdmin, true},   {Machine::kLimitedAdmin, false},
      {Machine::kStandardUser, false},   {Machine::kUacOff, false},
      {Machine::kAdminOnUserDesktop, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.machine));
    sim.security.UseAdministrator();  // a new explorer.exe, at medium
    sim.security.elevated = true;
    switch (c.machine) {
      case Machine::kElevatedAdmin:
        break;
      case Machine::kLimitedAdmin:
        sim.security.elevated = false;
        break;
      case Machine::kStandardUser:
        sim.security.UseStandardUser();
        break;
      case Machine::kUacOff:  // the shell runs with the administrator's full token too
        sim.processes.SetIntegrityLevel(ShellId(), 0x3000);
        break;
      case Machine::kAdminOnUserDesktop:
        sim.security.UseAdminCredentialsOnStandardDesktop();
        break;
    }
    const size_t before = sim.processes.starts().size();
    EXPECT_TRUE(OpenLog());
    ASSERT_EQ(sim.processes.starts().size(), before + 1);
    const auto& start = sim.processes.starts().back();
    if (c.shell_token) {
      EXPECT_FALSE(start.shell_execute);
      EXPECT_NE(start.token, 0u);
      EXPECT_EQ(start.command_line, u"\"C:\\Windows\\notepad.exe\" C:\\Dist\\Install Log-Demo.txt");
      EXPECT_EQ(start.start.folder, u"C:\\Windows");
      EXPECT_EQ(start.start.show, platform::show_window::kNormal);
    } else {
      EXPECT_TRUE(start.shell_execute);
      EXPECT_EQ(start.token, 0u);
      EXPECT_EQ(start.start.file, kNotepad);
      EXPECT_EQ(start.start.arguments, kLogFile);
      EXPECT_FALSE(start.start.elevate);
    }
    EXPECT_EQ(sim.security.open_tokens(), 0u);
  }
}

TEST_F(OpenForUserTest, WithoutAShellTokenNothingStartsAboveTheUsersLevel) {
  sim.security.console_session = 2;  // the user's desktop is not the console's
  EXPECT_FALSE(OpenLog());
  EXPECT_FALSE(install::OpenAddressForUser(context, u"https://vendor.example/"));
  EXPECT_TRUE(sim.processes.starts().empty());
}

TEST_F(OpenForUserTest, AddressOpensThroughTheProtocolHandlerWithTheShellsToken) {
  EXPECT_TRUE(install::OpenAddressForUser(context, u"https://vendor.example/a?b=1&c=%20"));
  const auto& start = OnlyStart();
  EXPECT_NE(start.token, 0u);
  EXPECT_EQ(start.command_line,
            u"\"C:\\Windows\\System32\\rundll32.exe\" url.dll,FileProtocolHandler "
            u"https://vendor.example/a?b=1&c=%20");

  sim.security.elevated = false;  // at the user's level the shell opens it directly
  install::OpenAddressForUser(context, u"https://vendor.example/");
  ASSERT_EQ(sim.processes.starts().size(), 2u);
  EXPECT_TRUE(sim.processes.starts()[1].shell_execute);
  EXPECT_EQ(sim.processes.starts()[1].start.file, u"https://vendor.example/");
}

}  // namespace
}  // namespace kvx::testing
