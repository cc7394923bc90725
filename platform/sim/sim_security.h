// Simulated accounts: the account the engine runs under, the user logged on
// at the console, their processes and tokens, and impersonation between them.
// The default is one elevated administrator who is also the console user.
#pragma once

#include <map>
#include <vector>

#include "platform/security.h"
#include "platform/sim/sim_caller.h"

namespace kvx::sim {

using text::Text;
using text::TextView;

struct SimAccount {
  Text name;  // "DOMAIN\name"
  bool administrator = false;
  Text profile;
  std::map<Text, Text> environment;  // upper-case variable name -> value
};

class SimSecurity : public platform::Security {
 public:
  enum class Owner { kEngine, kConsoleUser };
  struct SimProcess {
    platform::ProcessEntry entry;
    Owner owner = Owner::kConsoleUser;
  };

  SimSecurity();

  // Scenarios. Each replaces both accounts and the process list.
  void UseAdministrator();
  void UseStandardUser();
  // The engine runs with an administrator's credentials while a standard
  // user is logged on at the console, who runs explorer.exe in session 1.
  void UseAdminCredentialsOnStandardDesktop();
  void AddProcess(TextView name, Owner owner, uint32_t session = 1, bool queryable = true);

  SimAccount engine;
  SimAccount console_user;
  std::vector<SimProcess> processes;
  bool elevated = true;  // false: an administrator's limited token under UAC
  int shell_admin_test = -2;  // -2: derived from the engine account; else the answer
  bool wmi_fails = false;
  bool wmi_user_null = false;
  uint32_t net_user_status = 0;  // NetUserGetInfo's answer when not 0
  bool user_name_fails = false;
  bool list_fails = false;
  uint32_t console_session = 1;
  platform::WinError impersonate_error = 0;  // injected failure of ImpersonateLoggedOnUser
  platform::WinError revert_error = 0;       // injected failure of RevertToSelf

  bool impersonating() const { return current_ != 0; }
  // The token the calling thread uses: the engine's, or the impersonated one.
  // An impersonated console user's token is elevated only without UAC's split.
  SimCaller Caller() const;
  bool impersonating_console_user() const;
  size_t open_tokens() const { return tokens_.size(); }

  bool TokenHasAdministrators() override;
  platform::WinError GetSamCompatibleUserName(Text& name) override;
  bool QueryConsoleUserName(Text& name) override;
  uint32_t GetUserPrivilege(TextView server, TextView user, uint32_t& privilege) override;
  int ShellIsUserAnAdmin() override;
  uint32_t ActiveConsoleSessionId() override { return console_session; }
  platform::WinError ListProcesses(std::vector<platform::ProcessEntry>& list) override;
  platform::WinError DuplicateProcessToken(uint32_t process_id,
                                           platform::TokenHandle& token) override;
  platform::WinError ImpersonateLoggedOnUser(platform::TokenHandle token) override;
  platform::WinError RevertToSelf() override;
  void CloseToken(platform::TokenHandle token) override;
  Text ProfileFolder() override;
  bool ExpandForUser(platform::TokenHandle token, TextView text, Text& expanded) override;

  // User rights (sim_security_rights.cpp). Accounts the LSA knows besides the
  // engine's and the console user's: SID text -> "DOMAIN\name" (the
  // well-known groups are always there). Rights: right -> SID texts holding it.
  std::map<Text, Text> other_accounts;
  std::map<Text, std::vector<Text>> rights;
  uint32_t lsa_failure = 0;  // injected status of every LSA call when not 0
  std::vector<std::pair<bool, bool>> policy_refreshes;  // (machine, use_ex) in call order
  bool HoldsRight(TextView sid_text, TextView right) const;
  platform::WinError AccountFromSid(TextView sid_text, Text& domain, Text& name) override;
  platform::WinError SidFromAccount(TextView account, Text& sid_text) override;
  uint32_t EnumerateAccountsWithRight(TextView computer, TextView right,
                                      std::vector<Text>& sid_texts) override;
  uint32_t ChangeAccountRight(TextView computer, TextView sid_text, TextView right,
                              bool add) override;
  bool RefreshPolicy(bool machine, bool use_ex) override;

 private:
  const SimAccount& AccountOf(Owner owner) const;
  std::map<Text, Text> KnownAccounts() const;

  std::map<platform::TokenHandle, Owner> tokens_;
  platform::TokenHandle next_token_ = 0x100;
  platform::TokenHandle current_ = 0;  // the impersonated token
  // Whose token the thread wears: closing the handle does not end it.
  Owner impersonated_ = Owner::kEngine;
};

}  // namespace kvx::sim
