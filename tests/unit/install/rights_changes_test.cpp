// The user-rights phase against the simulated LSA: what each statement
// changes, what it logs, and which line the uninstall data file gets to undo it.
#include <gtest/gtest.h>

#include "definition/block_parser.h"
#include "tests/unit/install/install_sequence_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;

constexpr char16_t kUsers[] = u"S-1-5-32-545";
constexpr char16_t kServiceAccount[] = u"S-1-5-21-7-7-7-2001";

Text ReadText(sim::SimWindows& sim, text::TextView path) {
  return fileio::BytesToText(sim.files.ReadFile(path), fileio::kDetect, nullptr, sim.system);
}

// The MODIFYRIGHTS lines of the uninstall data file.
std::vector<std::string> UndoLines(sim::SimWindows& sim, const EngineContext& context) {
  std::vector<std::string> lines;
  for (const auto& line : EventLines(text::ToUtf8(ReadText(sim, context.records.UninstallDataPath))))
    if (line.rfind("MODIFYRIGHTS:", 0) == 0) lines.push_back(line);
  return lines;
}

// The phase's lines between its BEGIN and END.
std::vector<std::string> PhaseLines(sim::SimWindows& sim, const EngineContext& context) {
  const auto all = EventLines(text::ToUtf8(ReadText(sim, context.log.path())));
  auto begin = std::find(all.begin(), all.end(), " - BEGIN ModifyRights (Privileges) Processing");
  auto end = std::find(all.begin(), all.end(), " - END ModifyRights (Privileges) Processing");
  if (begin == all.end() || end == all.end()) return {"(phase missing)"};
  return std::vector<std::string>(begin + 1, end);
}

definition::RightsChange Statement(const char* line) {
  return definition::ParseRightsChange(definition::stmt::Line(text::FromUtf8(line)));
}

class RightsChangesTest : public SequenceFixture {
 protected:
  RightsChangesTest() { context.system.OsMajor = 10; }
};

TEST_F(RightsChangesTest, EachStatementLogsItsOutcomeAndLeavesItsUndoLine) {
  struct Case {
    const char* statement;
    std::vector<std::pair<Text, Text>> held;  // right, SID before the install
    std::vector<std::string> phase;
    std::vector<std::string> undo;
    bool users_hold_backup_after;
  } cases[] = {
      {"MODIFYRIGHTS:Users<TYPE>REM<RIGHT>sebackupprivilege",
       {{u"SeBackupPrivilege", kUsers}},
       {" - ModifyRights: Remove right SeBackupPrivilege for Users", " - Success removing right",
        " - At least one success, so refreshing policy for both the computer and the user"},
       {"MODIFYRIGHTS:BUILTIN\\Users<TYPE>ADD<RIGHT>SeBackupPrivilege"},
       false},
      {"MODIFYRIGHTS:svc<TYPE>ADD<RIGHT>SeServiceLogonRight",
       {},
       {" - ModifyRights: Add right SeServiceLogonRight for svc", " - Success adding right",
        " - At least one success, so refreshing policy for both the computer and the user"},
       {"MODIFYRIGHTS:SIMPC\\svc<TYPE>REMOVE<RIGHT>SeServiceLogonRight"},
       false},
      {"MODIFYRIGHTS:Users<TYPE>ADD<RIGHT>SeBackupPrivilege",
       {{u"SeBackupPrivilege", kUsers}},
       {" - ModifyRights: Add right SeBackupPrivilege for Users",
        " - User/group already has right.  No modifications made."},
       {},
       true},
      {"MODIFYRIGHTS:Users<TYPE>REM<RIGHT>SeBackupPrivilege",
       {{u"SeBackupPrivilege", kServiceAccount}},
       {" - ModifyRights: Remove right SeBackupPrivilege for Users",
        " - User/group already does not have this right.  No modifications made."},
       {},
       false},
      {"MODIFYRIGHTS:Users<TYPE>ADD<RIGHT>SeBackupPrivilege<NOUNINSTALL>",
       {},
       {" - ModifyRights: Add right SeBackupPrivilege for Users", " - Success adding right",
        " - This change is not undone at uninstall (<NOUNINSTALL>)",
        " - At least one success, so refreshing policy for both the computer and the user"},
       {},
       true},
      // Nobody holds the right, so the check passes; the account itself is unknown.
      {"MODIFYRIGHTS:Nobody<TYPE>ADD<RIGHT>SeBatchLogonRight",
       {},
       {" - ModifyRights: Add right SeBatchLogonRight for Nobody", " - ERROR: Failure adding right"},
       {},
       false},
      {"MODIFYRIGHTS:Users<TYPE>ADD<RIGHT>SeNoSuchRight",
       {},
       {" - ModifyRights: Add right SeNoSuchRight for Users",
        " - ERROR: An error occurred checking to see what users/groups have this right, therefore "
        "for the protection of the user/group, the modification will not be made."},
       {},
       false},
  };
  for (const auto& c : cases) {
    SequenceRun run;
    run.context.system.OsMajor = 10;
    run.sim.security.other_accounts[kServiceAccount] = u"SIMPC\\svc";
    for (const auto& [right, sid] : c.held) run.sim.security.rights[right].push_back(sid);
    run.context.blocks.rights_changes.push_back(Statement(c.statement));
    ASSERT_EQ(run.Install(), std::nullopt) << c.statement;
    EXPECT_EQ(PhaseLines(run.sim, run.context), c.phase) << c.statement;
    EXPECT_EQ(UndoLines(run.sim, run.context), c.undo) << c.statement;
    EXPECT_EQ(run.sim.security.HoldsRight(kUsers, u"SeBackupPrivilege"), c.users_hold_backup_after)
        << c.statement;
  }
}

TEST_F(RightsChangesTest, CurrentUserIsTheEngineAccountOrTheUserItWorksFor) {
  sim.security.UseAdminCredentialsOnStandardDesktop();  // engine PC\Admin, console PC\User
  context.account.AccountName = u"PC\\Admin";
  context.account.LoggedOnUser = u"PC\\User";
  context.account.Impersonation = true;
  context.blocks.rights_changes.push_back(
      Statement("MODIFYRIGHTS:Current User<TYPE>ADD<RIGHT>SeBatchLogonRight"));
  ASSERT_EQ(Install(), std::nullopt);
  EXPECT_TRUE(Logged(" - ModifyRights: Add right SeBatchLogonRight for Current User "
                     "(Logged-On User: PC\\User)"));
  EXPECT_TRUE(sim.security.HoldsRight(u"S-1-5-21-7-7-7-1002", u"SeBatchLogonRight"));
  EXPECT_EQ(UndoLines(sim, context),
            std::vector<std::string>{"MODIFYRIGHTS:PC\\User<TYPE>REMOVE<RIGHT>SeBatchLogonRight"});
}

// The policy cannot be opened (a token without the rights POLICY_ALL_ACCESS
// needs): the check fails, so nothing is changed, refreshed or recorded.
TEST_F(RightsChangesTest, ARefusedPolicyChangesNothingAndRecordsNothing) {
  sim.security.lsa_failure = platform::lsa_status::kAccessDenied;
  context.blocks.rights_changes.push_back(
      Statement("MODIFYRIGHTS:Users<TYPE>ADD<RIGHT>SeBackupPrivilege"));
  ASSERT_EQ(Install(), std::nullopt);
  EXPECT_TRUE(Logged(" - ERROR: An error occurred checking to see what users/groups have this "
                     "right, therefore for the protection of the user/group, the modification "
                     "will not be made."));
  EXPECT_TRUE(UndoLines(sim, context).empty());
  EXPECT_TRUE(sim.security.policy_refreshes.empty());
}

TEST_F(RightsChangesTest, WindowsNtFourSkipsEveryStatement) {
  context.system.OsMajor = 4;
  context.blocks.rights_changes.push_back(
      Statement("MODIFYRIGHTS:Users<TYPE>ADD<RIGHT>SeBackupPrivilege"));
  ASSERT_EQ(Install(), std::nullopt);
  EXPECT_EQ(PhaseLines(sim, context), std::vector<std::string>{
                              " - ERROR: ModifyRights (Privileges) processing requires Windows "
                              "2000 or greater.  All processing skipped."});
  EXPECT_TRUE(UndoLines(sim, context).empty());
  EXPECT_FALSE(sim.security.HoldsRight(kUsers, u"SeBackupPrivilege"));
}

// RefreshPolicyEx with RP_FORCE from Windows XP on, except on Vista without a
// service pack; the user's policy first, then the computer's.
TEST_F(RightsChangesTest, PolicyRefreshFollowsTheWindowsVersion) {
  struct Case {
    uint32_t major, minor;
    uint16_t service_pack;
    bool use_ex;
  } cases[] = {{5, 0, 4, false}, {5, 1, 0, true}, {6, 0, 0, false}, {6, 0, 1, true}, {10, 0, 0, true}};
  for (const auto& c : cases) {
    SequenceRun run;
    run.context.system.OsMajor = c.major;
    run.context.system.OsMinor = c.minor;
    run.context.system.ServicePackMajor = c.service_pack;
    run.context.blocks.rights_changes.push_back(
        Statement("MODIFYRIGHTS:Users<TYPE>ADD<RIGHT>SeBackupPrivilege"));
    ASSERT_EQ(run.Install(), std::nullopt);
    const std::vector<std::pair<bool, bool>> expected = {{false, c.use_ex}, {true, c.use_ex}};
    EXPECT_EQ(run.sim.security.policy_refreshes, expected) << c.major << "." << c.minor;
  }
}

}  // namespace
}  // namespace kvx::testing
