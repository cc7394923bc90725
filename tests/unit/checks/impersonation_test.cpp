/*
 * Tests switching between an administrator's own identity and that of the standard user whose
 * desktop the run uses, and how the program at the end of the run is launched. The fixture sets up
 * the simulated security so EvaluateAccount turns Impersonation on and saves a user token. Tests
 * then pair StartImpersonation with EndImpersonation and watch the simulated identity, the log and
 * the open token count. An injected impersonate or revert error ends the run with code 30 unless
 * /DIAG is given. The EndProgramLaunch tests feed EndProgramLaunchMethod a table of switches,
 * account flags, OS versions and UAC states, each in a fresh AccountWorld.
 */
#include "checks/accounts.h"
#include "checks/impersonation.h"
#include "checks/launch_method.h"
#include "core/run_decisions.h"
#include "core/run_end.h"
#include "tests/unit/checks/accounts_fixture.h"

namespace kvx::testing {
namespace {

// The user's TMP differs from the administrator's value set in the fixture, so the test can tell
// which environment was read.
constexpr char16_t kUserTemp[] = u"C:\\Users\\User\\AppData\\Local\\Temp";

// An administrator's credentials on a standard user's desktop, working for that user.
class ImpersonationTest : public AccountsTest {
 protected:
  ImpersonationTest() {
    sim.security.UseAdminCredentialsOnStandardDesktop();
    // The administrator's TMP; UserEnvironmentValue must not return it while working for the user.
    sim.security.engine.environment[u"TMP"] = u"C:\\Users\\Admin\\Temp";
    context.settings.NAME = u"Demo";
    // Evaluated last so Impersonation and the saved token reflect the simulated credentials
    // configured above.
    checks::EvaluateAccount(context);
  }

  // Returns the log right after it is created, so a test can cut off everything written before its
  // own calls.
  std::string OpenLog() {
    context.log.CreateInstallLog();
    return Log();
  }
  std::string Log() { return sim.files.ReadText(context.log.path()); }
};

TEST_F(ImpersonationTest, StartAndEndSwitchTheIdentityAndLogWhileTheLogIsOpen) {
  ASSERT_TRUE(context.account.Impersonation);
  checks::StartImpersonation(context);  // no log yet: nothing written
  EXPECT_TRUE(sim.security.impersonating());
  EXPECT_TRUE(checks::Impersonating(context));
  // While impersonating, the profile folder resolves to the standard user's.
  EXPECT_EQ(sim.security.ProfileFolder(), u"C:\\Users\\User");
  checks::EndImpersonation(context);
  EXPECT_FALSE(sim.security.impersonating());
  EXPECT_FALSE(checks::Impersonating(context));

  const std::string before = OpenLog();
  checks::StartImpersonation(context);
  checks::EndImpersonation(context);
  // Dropping the first before.size() bytes leaves only what the second Start/End pair wrote.
  const std::string added = Log().substr(before.size());
  EXPECT_NE(added.find(" - Starting Impersonation\r\n"), std::string::npos) << added;
  // The start line must come before the end line.
  EXPECT_LT(added.find("Starting"), added.find(" - Ending Impersonation\r\n"));
}

// at_start chooses whether the error is injected into the start or the revert. what is the word
// that then appears in the messages.
struct IdentityFailure {
  bool at_start;
  const char16_t* what;
};

TEST_F(ImpersonationTest, FailingSwitchEndsTheRunWithItsErrorNumber) {
  for (const IdentityFailure& failure :
       {IdentityFailure{true, u"Impersonate"}, IdentityFailure{false, u"Revert"}}) {
    // A fresh world per case, so the run ended by the first case does not affect the second.
    AccountWorld world;
    world.sim.security.UseAdminCredentialsOnStandardDesktop();
    world.context.settings.NAME = u"Demo";
    // Very silent, so the message is checked in MessageText and the return file rather than in a
    // dialog.
    world.context.settings.RunMode = RunMode::kVerySilent;
    checks::EvaluateAccount(world.context);
    world.context.log.CreateInstallLog();
    const text::Text message =
        u"ERROR: An unexpected error occurred trying to install as an Administrator under your "
        u"Non-Admin (i.e. Standard) account.  Please re-run Setup from within an actual "
        u"Administrator account.  (" + text::Text(failure.what) + u" error: 1346)";
    int code = 0;
    if (failure.at_start) {
      world.sim.security.impersonate_error = 1346;
      code = world.EndCode([&] { checks::StartImpersonation(world.context); });
    } else {
      // In the end case, the start must succeed before the revert error is set.
      checks::StartImpersonation(world.context);
      world.sim.security.revert_error = 1346;
      code = world.EndCode([&] { checks::EndImpersonation(world.context); });
    }
    SCOPED_TRACE(std::string(failure.at_start ? "start" : "end"));
    EXPECT_EQ(code, 30);
    EXPECT_EQ(world.context.settings.MessageText, message);
    // The return file holds a shorter reason naming the failed step, with an empty second part.
    EXPECT_EQ(world.ReturnFileBytes(),
              world.ReturnFile(u"Administrator account required to install this. (" +
                                   text::Text(failure.what) + u" error under non-admin account)",
                               u""));
    const std::string log = world.sim.files.ReadText(world.context.log.path());
    const std::string line = " - ERROR: An unexpected error occurred trying to install";
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos);
    // Searching from up to 40 bytes before the error line looks for the blank CRLF pair written
    // ahead of it.
    EXPECT_NE(log.find("\r\n\r\n", at > 40 ? at - 40 : 0), std::string::npos);  // empty line before
  }
}

// With /DIAG the failed switch does not end the run: EndCode reports -1 and impersonation stays
// off.
TEST_F(ImpersonationTest, DiagnosticRunsGoOnAfterAFailingSwitch) {
  context.settings.CommandArgs = u"/DIAG";
  sim.security.impersonate_error = 5;
  EXPECT_EQ(EndCode([&] { checks::StartImpersonation(context); }), -1);
  EXPECT_FALSE(checks::Impersonating(context));
}

// Values come from the user's environment, and an unknown name gives an empty string.
TEST_F(ImpersonationTest, EnvironmentValuesAreTheUsersWhileWorkingForThem) {
  EXPECT_EQ(checks::UserEnvironmentValue(context, u"TMP"), kUserTemp);
  EXPECT_EQ(checks::UserEnvironmentValue(context, u"NOSUCHVARIABLE"), u"");
}

// EvaluateAccount leaves one token open. EndSetup ends with 0, closes it and zeroes UserToken.
TEST_F(ImpersonationTest, TheEndOfTheRunClosesTheSavedToken) {
  ASSERT_EQ(sim.security.open_tokens(), 1u);
  EXPECT_EQ(EndCode([&] { EndSetup(context); }), 0);
  EXPECT_EQ(sim.security.open_tokens(), 0u);
  EXPECT_EQ(context.account.UserToken, 0u);
}

// --- how the program at the end is started ---

struct LaunchCase {
  const char* name;
  const char16_t* args;
  // requires_elevated is REQUIRESELEVATEDADMIN before the call; requires_elevated_after is what it
  // must be afterwards.
  bool requires_elevated;
  bool is_admin, treated, impersonate, program_wants_admin;
  int os_major, uac_state;
  // The method number EndProgramLaunchMethod must return.
  int method;
  bool requires_elevated_after;
};

// Each row shows a rule. /IBS gives 2 and /BS gives 1 only when elevation is not required;
// otherwise /BS gives 0 and the requirement stays. Impersonating on OS major 10 gives 4 and clears
// the requirement, while before Vista it gives 0 yet still clears it. When the program wants
// admin, it gives 0 and keeps it. For an administrator, uac_state 4 gives 3 and uac_state 1 gives
// 0.
TEST(EndProgramLaunch, MethodFollowsSwitchesAccountAndUac) {
  const LaunchCase cases[] = {
      {"update bootstrapper", u"/IBS", false, true, false, false, false, 10, 4, 2, false},
      {"bootstrapper", u"/BS", false, true, false, false, false, 10, 4, 1, false},
      {"bootstrapper ignored for elevated program", u"/BS", true, true, false, false, false, 10,
       4, 0, true},
      {"as the logged-on user", u"", true, true, false, true, false, 10, 4, 4, false},
      {"impersonating before Vista", u"", true, true, false, true, false, 5, -1, 0, false},
      {"impersonating, program wants admin", u"", true, true, false, true, true, 10, 4, 0, true},
      {"administrator with UAC on", u"", false, true, false, false, false, 10, 4, 3, false},
      {"administrator with UAC off", u"", false, true, false, false, false, 10, 1, 0, false},
      {"treated administrator", u"", false, false, true, false, false, 10, 3, 3, false},
      {"standard user", u"", false, false, false, false, false, 10, 3, 0, false},
  };
  for (const LaunchCase& c : cases) {
    AccountWorld world;
    auto& s = world.context.settings;
    auto& account = world.context.account;
    s.CommandArgs = c.args;
    s.REQUIRESELEVATEDADMIN = c.requires_elevated;
    account.IsAdmin = c.is_admin;
    account.AdminTreatedAsNonAdmin = c.treated;
    account.Impersonation = c.impersonate;
    account.UacState = c.uac_state;
    world.context.system.OsMajor = c.os_major;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checks::EndProgramLaunchMethod(world.context, c.program_wants_admin), c.method);
    // Checked after the call because the method can clear the setting.
    EXPECT_EQ(RequiresElevatedAdmin(s), c.requires_elevated_after);
  }
}

// An administrator treated as non-admin, with an elevated program, gets method 0. The settings
// error is shown in every mode except very silent, where nothing is shown.
TEST(EndProgramLaunch, TreatedAdministratorWithElevatedProgramIsWarnedUnlessVerySilent) {
  for (RunMode mode : {RunMode::kInteractive, RunMode::kVerySilent}) {
    AccountWorld world;
    world.context.settings.RunMode = mode;
    world.context.settings.REQUIRESELEVATEDADMIN = true;
    world.context.account.AdminTreatedAsNonAdmin = true;
    world.context.account.IsAdmin = false;
    EXPECT_EQ(checks::EndProgramLaunchMethod(world.context, true), 0);
    const bool shown = !world.sim.ui.shown.empty();
    EXPECT_EQ(shown, mode != RunMode::kVerySilent);
    if (shown) {
      EXPECT_EQ(world.LastMessage().substr(0, 34), u"KVXSET.DAT SETTINGS ERROR: You hav");
    }
  }
}

}  // namespace
}  // namespace kvx::testing
