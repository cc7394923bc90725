// Simulated Local Security Authority: account lookups by SID and by name, and
// the rights each account holds. Changing or reading rights needs an elevated
// administrator, as POLICY_ALL_ACCESS does on Windows.
#include <algorithm>

#include "platform/sim/sim_security.h"

namespace kvx::sim {
namespace {

namespace ls = platform::lsa_status;
constexpr platform::WinError kNoneMapped = 1332;  // ERROR_NONE_MAPPED
constexpr platform::WinError kInvalidSid = 1337;  // ERROR_INVALID_SID

// The groups every Windows has, with the names LookupAccountSidW gives.
const std::pair<const char16_t*, const char16_t*> kWellKnown[] = {
    {u"S-1-5-32-544", u"BUILTIN\\Administrators"}, {u"S-1-5-32-545", u"BUILTIN\\Users"},
    {u"S-1-5-32-546", u"BUILTIN\\Guests"},         {u"S-1-5-32-547", u"BUILTIN\\Power Users"},
    {u"S-1-1-0", u"\\Everyone"},                   {u"S-1-5-11", u"NT AUTHORITY\\Authenticated Users"},
    {u"S-1-5-18", u"NT AUTHORITY\\SYSTEM"},
};

// The rights and privileges the LSA of Windows 10 knows.
const char16_t* const kKnownRights[] = {
    u"SeAssignPrimaryTokenPrivilege", u"SeAuditPrivilege", u"SeBackupPrivilege",
    u"SeBatchLogonRight", u"SeChangeNotifyPrivilege", u"SeCreateGlobalPrivilege",
    u"SeCreatePagefilePrivilege", u"SeCreatePermanentPrivilege", u"SeCreateSymbolicLinkPrivilege",
    u"SeCreateTokenPrivilege", u"SeDebugPrivilege", u"SeDenyBatchLogonRight",
    u"SeDenyInteractiveLogonRight", u"SeDenyNetworkLogonRight", u"SeDenyServiceLogonRight",
    u"SeDenyRemoteInteractiveLogonRight", u"SeImpersonatePrivilege",
    u"SeIncreaseBasePriorityPrivilege", u"SeIncreaseQuotaPrivilege",
    u"SeIncreaseWorkingSetPrivilege", u"SeInteractiveLogonRight", u"SeLoadDriverPrivilege",
    u"SeLockMemoryPrivilege", u"SeMachineAccountPrivilege", u"SeManageVolumePrivilege",
    u"SeNetworkLogonRight", u"SeProfileSingleProcessPrivilege", u"SeRelabelPrivilege",
    u"SeRemoteInteractiveLogonRight", u"SeRemoteShutdownPrivilege", u"SeRestorePrivilege",
    u"SeSecurityPrivilege", u"SeServiceLogonRight", u"SeShutdownPrivilege",
    u"SeSyncAgentPrivilege", u"SeSystemEnvironmentPrivilege", u"SeSystemProfilePrivilege",
    u"SeSystemtimePrivilege", u"SeTakeOwnershipPrivilege", u"SeTcbPrivilege",
    u"SeTimeZonePrivilege", u"SeTrustedCredManAccessPrivilege", u"SeUndockPrivilege",
    u"SeUnsolicitedInputPrivilege",
};

bool IsKnownRight(TextView right) {
  return std::any_of(std::begin(kKnownRights), std::end(kKnownRights),
                     [&](const char16_t* known) { return text::EqualsNoCase(right, known); });
}

TextView NamePart(TextView qualified) {
  const size_t slash = qualified.find(u'\\');
  return slash == text::npos ? qualified : qualified.substr(slash + 1);
}

}  // namespace

std::map<Text, Text> SimSecurity::KnownAccounts() const {
  std::map<Text, Text> accounts(other_accounts);
  for (const auto& [sid, name] : kWellKnown) accounts.emplace(sid, name);
  accounts.emplace(u"S-1-5-21-7-7-7-1001", engine.name);
  if (!text::EqualsNoCase(console_user.name, engine.name))
    accounts.emplace(u"S-1-5-21-7-7-7-1002", console_user.name);
  return accounts;
}

bool SimSecurity::HoldsRight(TextView sid_text, TextView right) const {
  for (const auto& [name, holders] : rights) {
    if (!text::EqualsNoCase(name, right)) continue;
    for (const Text& holder : holders)
      if (text::EqualsNoCase(holder, sid_text)) return true;
  }
  return false;
}

platform::WinError SimSecurity::AccountFromSid(TextView sid_text, Text& domain, Text& name) {
  if (!text::StartsWithNoCase(sid_text, u"S-1-")) return kInvalidSid;
  for (const auto& [sid, qualified] : KnownAccounts()) {
    if (!text::EqualsNoCase(sid, sid_text)) continue;
    const size_t slash = qualified.find(u'\\');
    domain = qualified.substr(0, slash);
    name = qualified.substr(slash + 1);
    return platform::win_error::kSuccess;
  }
  return kNoneMapped;
}

// A qualified name must match domain and name; a bare one matches the name
// part, as LookupAccountNameW searches the well-known, built-in and local names.
platform::WinError SimSecurity::SidFromAccount(TextView account, Text& sid_text) {
  const bool qualified = account.find(u'\\') != text::npos;
  for (const auto& [sid, name] : KnownAccounts()) {
    if (qualified ? text::EqualsNoCase(name, account) : text::EqualsNoCase(NamePart(name), account)) {
      sid_text = sid;
      return platform::win_error::kSuccess;
    }
  }
  return kNoneMapped;
}

uint32_t SimSecurity::EnumerateAccountsWithRight(TextView, TextView right,
                                                 std::vector<Text>& sid_texts) {
  if (lsa_failure != 0) return lsa_failure;
  if (!Caller().elevated_admin) return ls::kAccessDenied;
  if (!IsKnownRight(right)) return ls::kNoSuchPrivilege;
  sid_texts.clear();
  for (const auto& [name, holders] : rights)
    if (text::EqualsNoCase(name, right)) sid_texts = holders;
  return sid_texts.empty() ? ls::kNoMoreEntries : ls::kSuccess;
}

uint32_t SimSecurity::ChangeAccountRight(TextView, TextView sid_text, TextView right, bool add) {
  if (lsa_failure != 0) return lsa_failure;
  if (!Caller().elevated_admin) return ls::kAccessDenied;
  if (!IsKnownRight(right)) return ls::kNoSuchPrivilege;
  Text dummy_domain, dummy_name;
  if (AccountFromSid(sid_text, dummy_domain, dummy_name) != 0) return ls::kInvalidParameter;
  Text key(right);
  for (const auto& [name, holders] : rights)
    if (text::EqualsNoCase(name, right)) key = name;
  auto& holders = rights[key];
  auto held = std::find_if(holders.begin(), holders.end(),
                           [&](const Text& sid) { return text::EqualsNoCase(sid, sid_text); });
  if (add) {
    if (held == holders.end()) holders.emplace_back(sid_text);
    return ls::kSuccess;
  }
  // An account with no rights at all has no LSA account object to change.
  const bool has_any = std::any_of(rights.begin(), rights.end(), [&](const auto& entry) {
    return std::any_of(entry.second.begin(), entry.second.end(),
                       [&](const Text& sid) { return text::EqualsNoCase(sid, sid_text); });
  });
  if (!has_any) return ls::kObjectNameNotFound;
  if (held != holders.end()) holders.erase(held);
  return ls::kSuccess;
}

bool SimSecurity::RefreshPolicy(bool machine, bool use_ex) {
  policy_refreshes.emplace_back(machine, use_ex);
  return true;
}

}  // namespace kvx::sim
