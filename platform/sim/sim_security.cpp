#include "platform/sim/sim_security.h"

namespace kvx::sim {
namespace {

namespace we = platform::win_error;
constexpr uint32_t kNerrUserNotFound = 2221;

SimAccount Account(TextView name, bool administrator, TextView profile) {
  SimAccount account{Text(name), administrator, Text(profile), {}};
  const Text temp = Text(profile) + u"\\AppData\\Local\\Temp";
  account.environment = {{u"TMP", temp}, {u"TEMP", temp}, {u"USERPROFILE", Text(profile)}};
  return account;
}

// "%NAME%" references replaced from the account's environment; unknown ones stay.
Text Expand(const SimAccount& account, TextView input) {
  Text result;
  size_t at = 0;
  while (at < input.size()) {
    const size_t open = input.find(u'%', at);
    const size_t close = open == text::npos ? text::npos : input.find(u'%', open + 1);
    if (close == text::npos) break;
    result.append(input.substr(at, open - at));
    auto found = account.environment.find(text::ToUpper(input.substr(open + 1, close - open - 1)));
    if (found != account.environment.end()) {
      result += found->second;
      at = close + 1;
    } else {
      result.append(input.substr(open, close - open));
      at = close;
    }
  }
  result.append(input.substr(at));
  return result;
}

}  // namespace

SimSecurity::SimSecurity() { UseAdministrator(); }

void SimSecurity::UseAdministrator() {
  engine = Account(u"PC\\User", true, u"C:\\Users\\User");
  console_user = engine;
  processes.clear();
  AddProcess(u"explorer.exe", Owner::kConsoleUser);
}

void SimSecurity::UseStandardUser() {
  UseAdministrator();
  engine.administrator = false;
  console_user.administrator = false;
}

void SimSecurity::UseAdminCredentialsOnStandardDesktop() {
  engine = Account(u"PC\\Admin", true, u"C:\\Users\\Admin");
  console_user = Account(u"PC\\User", false, u"C:\\Users\\User");
  processes.clear();
  AddProcess(u"csrss.exe", Owner::kEngine, 1, false);
  AddProcess(u"Setup.exe", Owner::kEngine);
  AddProcess(u"explorer.exe", Owner::kConsoleUser);
}

void SimSecurity::AddProcess(TextView name, Owner owner, uint32_t session, bool queryable) {
  SimProcess process;
  process.entry = {static_cast<uint32_t>(4 * (processes.size() + 100)), Text(name), session,
                   queryable};
  process.owner = owner;
  processes.push_back(process);
}

bool SimSecurity::TokenHasAdministrators() { return engine.administrator; }

platform::WinError SimSecurity::GetSamCompatibleUserName(Text& name) {
  if (user_name_fails) return we::kCallNotImplemented;
  name = engine.name;
  return we::kSuccess;
}

bool SimSecurity::QueryConsoleUserName(Text& name) {
  if (wmi_fails) return false;
  name = wmi_user_null ? Text() : console_user.name;
  return true;
}

uint32_t SimSecurity::GetUserPrivilege(TextView server, TextView user, uint32_t& privilege) {
  if (net_user_status != 0) return net_user_status;
  const Text name = Text(server) + u"\\" + Text(user);
  for (const SimAccount* account : {&engine, &console_user}) {
    if (!text::EqualsNoCase(account->name, name)) continue;
    privilege = account->administrator ? platform::user_privilege::kAdmin
                                       : platform::user_privilege::kUser;
    return 0;
  }
  return kNerrUserNotFound;
}

int SimSecurity::ShellIsUserAnAdmin() {
  if (shell_admin_test != -2) return shell_admin_test;
  return engine.administrator && elevated ? 1 : 0;
}

platform::WinError SimSecurity::ListProcesses(std::vector<platform::ProcessEntry>& list) {
  if (list_fails) return we::kAccessDenied;
  list.clear();
  for (const SimProcess& process : processes) list.push_back(process.entry);
  return we::kSuccess;
}

platform::WinError SimSecurity::DuplicateProcessToken(uint32_t process_id,
                                                      platform::TokenHandle& token) {
  for (const SimProcess& process : processes) {
    if (process.entry.id != process_id) continue;
    if (!process.entry.token_queryable) return we::kAccessDenied;
    token = next_token_++;
    tokens_[token] = process.owner;
    return we::kSuccess;
  }
  return we::kInvalidParameter;
}

platform::WinError SimSecurity::ImpersonateLoggedOnUser(platform::TokenHandle token) {
  if (impersonate_error != 0) return impersonate_error;
  if (!tokens_.count(token)) return we::kInvalidHandle;
  current_ = token;
  impersonated_ = tokens_.at(token);
  return we::kSuccess;
}

bool SimSecurity::impersonating_console_user() const {
  return current_ != 0 && impersonated_ == Owner::kConsoleUser;
}

platform::WinError SimSecurity::RevertToSelf() {
  if (revert_error != 0) return revert_error;
  current_ = 0;
  return we::kSuccess;
}

void SimSecurity::CloseToken(platform::TokenHandle token) { tokens_.erase(token); }

const SimAccount& SimSecurity::AccountOf(Owner owner) const {
  return owner == Owner::kEngine ? engine : console_user;
}

SimCaller SimSecurity::Caller() const {
  if (current_ == 0) return {engine.administrator && elevated, engine.profile};
  const SimAccount& account = AccountOf(impersonated_);
  return {account.administrator && elevated, account.profile};
}

Text SimSecurity::ProfileFolder() {
  return current_ == 0 ? engine.profile : AccountOf(impersonated_).profile;
}

bool SimSecurity::ExpandForUser(platform::TokenHandle token, TextView input, Text& expanded) {
  auto found = tokens_.find(token);
  if (found == tokens_.end()) return false;
  expanded = Expand(AccountOf(found->second), input);
  return true;
}

}  // namespace kvx::sim
