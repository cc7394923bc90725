/*
 * Fills the account facts from the security and registry services: the engine's own administrator
 * membership and name, the console user and that user's administrator status, and a UAC state
 * code. ReadAccountFacts does nothing when no security service exists and skips the console-user
 * query below Windows 5. ReadUacState combines two three-valued readings, the EnableLUA policy
 * value and the shell's administrator test, through a 3-by-3 table into one code. Failed queries
 * yield unknown values rather than errors.
 */
#include "checks/accounts_facts.h"

namespace kvx::checks {
namespace {

using text::Text;
using text::TextView;

constexpr char16_t kPoliciesKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

// Everything from the first embedded NUL onward is dropped from names returned by the service.
Text CutAtNul(Text value) {
  const size_t nul = value.find(u'\0');
  if (nul != text::npos) value.resize(nul);
  return value;
}

Text CurrentAccountName(EngineContext& context, platform::Security& security) {
  Text name;
  // Falls back to USERDOMAIN\USERNAME; if either variable is missing or empty, the name is empty.
  if (security.GetSamCompatibleUserName(name) == platform::win_error::kSuccess) {
    return CutAtNul(name);
  }
  auto& system = context.platform.system;
  const auto domain = system.GetEnvironmentVariable(u"USERDOMAIN");
  const auto user = system.GetEnvironmentVariable(u"USERNAME");
  if (!domain || !user || domain->empty() || user->empty()) return {};
  return *domain + u"\\" + *user;
}

// 0 standard user, 1 administrator, else why it is unknown: the account
// query's own failure code (the log reports it), or kStatusUnknown.
int ConsoleUserStatus(platform::Security& security, TextView user) {
  // 'DOMAIN\name' splits at the first backslash into server and name; without a backslash the
  // server is empty.
  const size_t slash = user.find(u'\\');
  const TextView server = slash == text::npos ? TextView() : user.substr(0, slash);
  const TextView name = slash == text::npos ? user : user.substr(slash + 1);
  uint32_t privilege = 0;
  const uint32_t status = security.GetUserPrivilege(server, name, privilege);
  if (status == 0) return privilege == platform::user_privilege::kAdmin ? 1 : 0;
  // A query status of 1 maps to kStatusUnknown; any other nonzero status is passed through as the
  // result.
  return status == 1 ? kStatusUnknown : static_cast<int>(status);
}

void ReadConsoleUser(EngineContext& context, platform::Security& security) {
  auto& account = context.account;
  // Reset first, so every early return leaves the console user unknown.
  account.LoggedOnUser.clear();
  account.LoggedOnUserStatus = kStatusUnknown;
  Text name;
  if (!security.QueryConsoleUserName(name)) return;
  account.LoggedOnUser = CollapseRepeatedDomain(CutAtNul(name));
  if (!account.LoggedOnUser.empty()) {
    account.LoggedOnUserStatus = ConsoleUserStatus(security, account.LoggedOnUser);
  } else if (context.system.OsMajor == 5 && context.system.OsMinor == 0 && account.IsAdmin) {
    account.LoggedOnUserStatus = 0;
  }
}

// 0 off, 1 on, 2 unknown.
int EnableLuaColumn(EngineContext& context) {
  auto& registry = context.platform.registry;
  const auto root = platform::RegistryRoot::kLocalMachine;
  // Nonzero results are failures here, so a missing key or value gives unknown.
  if (registry.KeyExists(root, kPoliciesKey, context.CurrentRegistryView) != 0) return 2;
  platform::RegistryValue value;
  if (registry.QueryValue(root, kPoliciesKey, u"EnableLUA", context.CurrentRegistryView, value) !=
      0) {
    return 2;
  }
  return value.AsDword() != 0 ? 1 : 0;
}

// 0 not admin, 1 admin, 2 unknown.
int ShellAdminColumn(EngineContext& context, platform::Security& security) {
  const int answer = security.ShellIsUserAnAdmin();
  // A negative answer means the shell test failed. A write test of Program Files then stands in,
  // but a failed write test gives unknown, never not admin.
  if (answer >= 0) return answer != 0 ? 1 : 0;
  return context.files.FolderWriteTest(context.folders.ProgramFilesFolder, 3) ? 1 : 2;
}

}  // namespace

Text CollapseRepeatedDomain(TextView name) {
  const size_t first = name.find(u'\\');
  if (first == text::npos) return Text(name);
  const size_t second = name.find(u'\\', first + 1);
  // Only names with exactly two backslashes whose first two parts match, ignoring case, are
  // collapsed; 'PC\pc\ann' becomes 'pc\ann'.
  if (second == text::npos || name.find(u'\\', second + 1) != text::npos) return Text(name);
  if (!text::EqualsNoCase(name.substr(0, first), name.substr(first + 1, second - first - 1))) {
    return Text(name);
  }
  return Text(name.substr(first + 1));
}

void ReadAccountFacts(EngineContext& context) {
  auto& account = context.account;
  platform::Security* security = context.platform.security;
  if (security == nullptr) return;  // no account service: the run counts as an administrator's
  account.IsAdmin = security->TokenHasAdministrators();
  account.AccountName = CurrentAccountName(context, *security);
  if (context.system.OsMajor < 5) {
    account.LoggedOnUser.clear();
    account.LoggedOnUserStatus = kStatusUnknown;
    return;
  }
  ReadConsoleUser(context, *security);
}

int ReadUacState(EngineContext& context) {
  // Also -1 when no security service exists.
  if (context.system.OsMajor < 6 || context.platform.security == nullptr) return -1;
  static constexpr int kTable[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, -1}};
  // The row is the EnableLUA column and the column is the shell test. Example: switch on with
  // shell answer unknown gives kTable[1][2] = 5; both unknown gives -1.
  return kTable[EnableLuaColumn(context)][ShellAdminColumn(context, *context.platform.security)];
}

}  // namespace kvx::checks
