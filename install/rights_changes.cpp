#include "install/rights_changes.h"

#include <algorithm>

#include "install/install_sequence_internal.h"

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

const std::pair<const char16_t*, const char16_t*> kWellKnownAccounts[] = {
    {u"ADMINISTRATORS", u"S-1-5-32-544"},  {u"USERS", u"S-1-5-32-545"},
    {u"EVERYONE", u"S-1-1-0"},             {u"AUTHENTICATED USERS", u"S-1-5-11"},
    {u"GUESTS", u"S-1-5-32-546"},          {u"POWER USERS", u"S-1-5-32-547"},
};

const char16_t* const kRightNames[] = {
    u"SeAssignPrimaryTokenPrivilege", u"SeAuditPrivilege", u"SeBackupPrivilege",
    u"SeBatchLogonRight", u"SeChangeNotifyPrivilege", u"SeCreateGlobalPrivilege",
    u"SeCreatePagefilePrivilege", u"SeCreatePermanentPrivilege", u"SeCreateSymbolicLinkPrivilege",
    u"SeCreateTokenPrivilege", u"SeDebugPrivilege", u"SeDenyBatchLogonRight",
    u"SeDenyInteractiveLogonRight", u"SeDenyNetworkLogonRight", u"SeDenyServiceLogonRight",
    u"SeImpersonatePrivilege", u"SeIncreaseBasePriorityPrivilege", u"SeIncreaseQuotaPrivilege",
    u"SeIncreaseWorkingSetPrivilege", u"SeInteractiveLogonRight", u"SeLoadDriverPrivilege",
    u"SeLockMemoryPrivilege", u"SeMachineAccountPrivilege", u"SeManageVolumePrivilege",
    u"SeNetworkLogonRight", u"SeProfileSingleProcessPrivilege", u"SeRelabelPrivilege",
    u"SeRemoteShutdownPrivilege", u"SeRestorePrivilege", u"SeSecurityPrivilege",
    u"SeServiceLogonRight", u"SeShutdownPrivilege", u"SeSystemEnvironmentPrivilege",
    u"SeSystemProfilePrivilege", u"SeSystemtimePrivilege", u"SeTakeOwnershipPrivilege",
    u"SeTcbPrivilege", u"SeTimeZonePrivilege", u"SeTrustedCredManAccessPrivilege",
    u"SeUndockPrivilege", u"SeUnsolicitedInputPrivilege",
};

void Log(EngineContext& context, TextView message) { context.log.LogEvent(message); }

bool IsSidText(TextView account) { return text::Contains(text::ToUpper(account), u"S-1-"); }

Text ComputerName(EngineContext& context) {
  Text name = context.platform.system.GetComputerName();
  if (name.empty()) name = context.platform.system.GetEnvironmentVariable(u"COMPUTERNAME").value_or(Text());
  return name;
}

// DOMAIN\name of a SID text; false when the SID is unknown or malformed.
bool QualifySid(platform::Security& security, Text& account) {
  Text domain, name;
  if (security.AccountFromSid(account, domain, name) != 0) return false;
  account = domain + u"\\" + name;
  return true;
}

// Group policy applies the change at once for the user and the computer.
void RefreshPolicies(EngineContext& context) {
  const auto& system = context.system;
  const bool xp_or_later = system.OsMajor > 5 || (system.OsMajor == 5 && system.OsMinor >= 1);
  const bool vista_without_sp = system.OsMajor == 6 && system.OsMinor == 0 && system.ServicePackMajor == 0;
  const bool use_ex = xp_or_later && !vista_without_sp;
  context.platform.security->RefreshPolicy(false, use_ex);
  context.platform.security->RefreshPolicy(true, use_ex);
}

// One statement; true when its change was made.
bool ProcessOne(EngineContext& context, definition::RightsChange& change) {
  change.right = StandardRightName(change.right);
  Text display = change.account;
  if (auto sid = WellKnownAccountSid(change.account)) {
    change.account = *sid;
  } else if (text::EqualsNoCase(change.account, u"CURRENT USER")) {
    change.account = CurrentUserAccount(context);
    const bool for_user = context.account.Impersonation && !context.account.LoggedOnUser.empty();
    display = (for_user ? u"Current User (Logged-On User: " : u"Current User (") + change.account + u")";
  }
  Log(context, (change.add ? u"ModifyRights: Add right " : u"ModifyRights: Remove right ") +
                   change.right + u" for " + display);
  const RightCheck held = AccountHasRight(context, change.account, change.right);
  if (held == RightCheck::kHas && change.add) {
    Log(context, u"User/group already has right.  No modifications made.");
    change.account.clear();
    return false;
  }
  if (held == RightCheck::kDoesNotHave && !change.add) {
    Log(context, u"User/group already does not have this right.  No modifications made.");
    change.account.clear();
    return false;
  }
  if (held == RightCheck::kUnknown) {
    Log(context, u"ERROR: An error occurred checking to see what users/groups have this right, "
                 u"therefore for the protection of the user/group, the modification will not be made.");
    change.account.clear();
    return false;
  }
  const bool done = ChangeAccountRight(context, change.add, change.account, change.right);
  if (!done) {
    Log(context, change.add ? u"ERROR: Failure adding right" : u"ERROR: Failure removing right");
    change.account.clear();
    return false;
  }
  Log(context, change.add ? u"Success adding right" : u"Success removing right");
  change.add = !change.add;  // the uninstall line undoes what was done
  if (change.no_uninstall) {
    Log(context, u"This change is not undone at uninstall (<NOUNINSTALL>)");
    change.account.clear();
  } else if (!sequence::HasUninstallSupport(context)) {
    Log(context, u"This change is not undone at uninstall (no uninstaller)");
  }
  return true;
}

}  // namespace

std::optional<Text> WellKnownAccountSid(TextView name) {
  const Text upper = text::ToUpper(name);
  for (const auto& [known, sid] : kWellKnownAccounts)
    if (upper == known) return Text(sid);
  return std::nullopt;
}

Text CurrentUserAccount(const EngineContext& context) {
  const auto& account = context.account;
  if (account.Impersonation && !account.LoggedOnUser.empty()) return account.LoggedOnUser;
  return account.AccountName;
}

Text StandardRightName(TextView right) {
  for (const char16_t* name : kRightNames)
    if (text::EqualsNoCase(right, name)) return name;
  return Text(right);
}

RightCheck AccountHasRight(EngineContext& context, Text& account, TextView right) {
  platform::Security* security = context.platform.security;
  if (security == nullptr) return RightCheck::kUnknown;
  if (IsSidText(account) && !QualifySid(*security, account)) return RightCheck::kUnknown;
  const Text computer = ComputerName(context);
  if (account.find(u'\\') == text::npos) account = computer + u"\\" + account;
  std::vector<Text> holders;
  const uint32_t status = security->EnumerateAccountsWithRight(computer, right, holders);
  if (status == platform::lsa_status::kNoMoreEntries) return RightCheck::kDoesNotHave;
  if (status != 0) return RightCheck::kUnknown;
  const Text wanted = text::ToUpper(text::Trim(account));
  for (const Text& sid : holders) {
    Text domain, name;
    const Text holder = security->AccountFromSid(sid, domain, name) == 0
                            ? domain + u"\\" + name
                            : Text(u"Unknown Account");
    if (text::ToUpper(text::Trim(holder)) == wanted) return RightCheck::kHas;
  }
  return RightCheck::kDoesNotHave;
}

bool ChangeAccountRight(EngineContext& context, bool add, Text& account, TextView right) {
  platform::Security* security = context.platform.security;
  if (security == nullptr) return false;
  if (IsSidText(account) && !QualifySid(*security, account)) return false;
  Text sid;
  if (security->SidFromAccount(account, sid) != 0) return false;
  return security->ChangeAccountRight(ComputerName(context), sid, right, add) == 0;
}

void ProcessRightsChanges(EngineContext& context) {
  auto& changes = context.blocks.rights_changes;
  if (changes.empty()) return;
  Log(context, u"BEGIN ModifyRights (Privileges) Processing");
  if (context.system.OsMajor <= 4) {
    Log(context, u"ERROR: ModifyRights (Privileges) processing requires Windows 2000 or greater.  "
                 u"All processing skipped.");
    changes.clear();
  } else {
    bool any_success = false;
    for (auto& change : changes) any_success |= ProcessOne(context, change);
    if (any_success) {
      Log(context, u"At least one success, so refreshing policy for both the computer and the user");
      RefreshPolicies(context);
    }
  }
  Log(context, u"END ModifyRights (Privileges) Processing");
  context.log.LogLine(u"");
}

namespace sequence {
void ProcessRightsChanges(EngineContext& context) { install::ProcessRightsChanges(context); }
}  // namespace sequence

}  // namespace kvx::install
