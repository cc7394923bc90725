// The account the program runs under. Both backends run it as an elevated
// administrator (Wine always does); the standard-user and impersonation rules
// of the simulation are checked by its own unit tests.
#include "tests/contract/contract.h"

namespace kvx::contract {

namespace we = platform::win_error;

namespace {

void ElevatedAdministrator(CaseContext& c) {
  platform::Security* security = c.platform.security;
  // Only this case records a missing security service as a failure. The other cases simply return.
  c.check.True(security != nullptr, "security service wired");
  if (!security) return;
  c.check.True(security->TokenHasAdministrators(), "token holds BUILTIN\\Administrators");
  // The result must be exactly 1, not merely nonzero.
  c.check.Number(static_cast<uint32_t>(security->ShellIsUserAnAdmin()), 1, "IsUserAnAdmin");
}

void AccountNameAndProfile(CaseContext& c) {
  platform::Security* security = c.platform.security;
  if (!security) return;
  Text name;
  c.check.Code(security->GetSamCompatibleUserName(name), 0, "SAM-compatible account name");
  const size_t backslash = name.find(u'\\');
  c.check.True(backslash != text::npos && backslash > 0 && backslash + 1 < name.size(),
               "DOMAIN\\name form");
  uint32_t attributes = 0;
  const Text profile = security->ProfileFolder();
  c.check.Code(c.platform.files.GetAttributes(profile, attributes), 0, "profile folder exists");
  c.check.True(attributes & platform::file_attribute::kDirectory, "profile is a folder");
  // RevertToSelf must succeed even when no impersonation is active.
  c.check.Code(security->RevertToSelf(), 0, "RevertToSelf without impersonation");
}

// Names of well-known groups are the same on every Windows in English.
void AccountSids(CaseContext& c) {
  platform::Security* security = c.platform.security;
  if (!security) return;
  Text domain, name, sid;
  // Each lookup is checked in both directions. An unknown SID and an unknown qualified name both
  // expect 1332.
  c.check.Code(security->AccountFromSid(u"S-1-5-32-545", domain, name), 0, "LookupAccountSid Users");
  c.check.Same(domain, u"BUILTIN", "Users domain");
  c.check.Same(name, u"Users", "Users name");
  c.check.Code(security->SidFromAccount(u"BUILTIN\\Administrators", sid), 0, "LookupAccountName qualified");
  c.check.Same(sid, u"S-1-5-32-544", "Administrators SID");
  // A bare group name, without its domain, must resolve as well.
  c.check.Code(security->SidFromAccount(u"Users", sid), 0, "LookupAccountName bare");
  c.check.Same(sid, u"S-1-5-32-545", "Users SID");
  c.check.Code(security->AccountFromSid(u"S-1-5-21-1-2-3-999999", domain, name), 1332,
               "unknown SID: ERROR_NONE_MAPPED");
  c.check.Code(security->SidFromAccount(u"BUILTIN\\NoSuchGroupKvx", sid), 1332,
               "unknown name: ERROR_NONE_MAPPED");
}

// SIDs are compared without regard to letter case.
bool Holds(const std::vector<Text>& holders, TextView sid) {
  for (const Text& holder : holders)
    if (text::EqualsNoCase(holder, sid)) return true;
  return false;
}

// Guests and the batch logon right: a fresh Windows does not give it to that
// group, and the case takes it back.
void UserRightsRoundTrip(CaseContext& c) {
  platform::Security* security = c.platform.security;
  if (!security) return;
  constexpr char16_t kGuests[] = u"S-1-5-32-546";
  std::vector<Text> holders;
  // The empty system name is passed as "". The first call may succeed, or report that no account
  // holds the right.
  const uint32_t before = security->EnumerateAccountsWithRight(u"", u"SeBatchLogonRight", holders);
  c.check.True(before == 0 || before == platform::lsa_status::kNoMoreEntries,
               "LsaEnumerateAccountsWithUserRight");
  // Absence of Guests is checked only when the enumeration succeeded, because on the no-entries
  // status the list is not examined.
  c.check.True(before != 0 || !Holds(holders, kGuests), "Guests start without the right");
  c.check.Number(security->ChangeAccountRight(u"", kGuests, u"SeBatchLogonRight", true), 0,
                 "LsaAddAccountRights");
  holders.clear();
  c.check.Number(security->EnumerateAccountsWithRight(u"", u"SeBatchLogonRight", holders), 0,
                 "enumeration after the grant");
  c.check.True(Holds(holders, kGuests), "Guests hold the right");
  c.check.Number(security->ChangeAccountRight(u"", kGuests, u"SeBatchLogonRight", false), 0,
                 "LsaRemoveAccountRights");
  holders.clear();
  // The status of this call is not checked. Only the absence of Guests from the list is checked.
  security->EnumerateAccountsWithRight(u"", u"SeBatchLogonRight", holders);
  c.check.True(!Holds(holders, kGuests), "Guests no longer hold the right");
  // Granting an unknown right must return kNoSuchPrivilege.
  c.check.Number(security->ChangeAccountRight(u"", kGuests, u"SeNoSuchRightKvx", true),
                 platform::lsa_status::kNoSuchPrivilege, "unknown right: STATUS_NO_SUCH_PRIVILEGE");
}

// The optional third field is the reason for a difference on Wine, and the runner skips the case
// there. Cases without it run on both backends.
constexpr ContractCase kCases[] = {
    {"user_rights_round_trip", UserRightsRoundTrip,
     "Wine 8.0's LSA rights are stubs: LsaAddAccountRights returns success for any right, "
     "unknown ones included, and stores nothing; LsaEnumerateAccountsWithUserRight always "
     "returns STATUS_NO_MORE_ENTRIES. Windows stores the right, lists its holders and "
     "refuses an unknown right with STATUS_NO_SUCH_PRIVILEGE"},
    {"account_sids", AccountSids},
    {"elevated_administrator", ElevatedAdministrator},
    {"account_name_and_profile", AccountNameAndProfile},
};

}  // namespace

std::span<const ContractCase> SecurityCases() { return kCases; }

}  // namespace kvx::contract
