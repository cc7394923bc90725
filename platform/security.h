// Accounts and identities: who the engine's process token belongs to, who is
// logged on at the console, the logged-on user's token and impersonation.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::platform {

using text::Text;
using text::TextView;

// An opaque token handle as the platform hands it out; 0 is no token.
using TokenHandle = uintptr_t;

inline constexpr uint32_t kNoSession = 0xFFFFFFFF;

// NTSTATUS values the LSA functions return.
namespace lsa_status {
constexpr uint32_t kSuccess = 0;
constexpr uint32_t kNoMoreEntries = 0x8000001A;     // STATUS_NO_MORE_ENTRIES
constexpr uint32_t kAccessDenied = 0xC0000022;      // STATUS_ACCESS_DENIED
constexpr uint32_t kObjectNameNotFound = 0xC0000034;  // STATUS_OBJECT_NAME_NOT_FOUND
constexpr uint32_t kNoSuchPrivilege = 0xC0000060;   // STATUS_NO_SUCH_PRIVILEGE
constexpr uint32_t kInvalidParameter = 0xC000000D;  // STATUS_INVALID_PARAMETER
}  // namespace lsa_status

namespace user_privilege {  // usri2_priv of NetUserGetInfo
constexpr uint32_t kGuest = 0, kUser = 1, kAdmin = 2;
}

struct ProcessEntry {
  uint32_t id = 0;
  Text name;                      // file name only, "explorer.exe"
  uint32_t session = kNoSession;  // ProcessIdToSessionId; kNoSession when it failed
  bool token_queryable = false;   // OpenProcessToken for query succeeded
};

class Security {
 public:
  virtual ~Security() = default;

  // The process token's groups (GetTokenInformation TokenGroups) hold
  // BUILTIN\Administrators (S-1-5-32-544), whatever the group's attributes.
  virtual bool TokenHasAdministrators() = 0;
  // GetUserNameExW in NameSamCompatible form ("DOMAIN\name").
  virtual WinError GetSamCompatibleUserName(Text& name) = 0;
  // The user logged on at the console (Win32_ComputerSystem.UserName), as
  // DOMAIN\name. False when the query failed; nobody logged on gives true
  // with an empty name.
  virtual bool QueryConsoleUserName(Text& name) = 0;
  // NetUserGetInfo level 2: the account's privilege level. Returns the
  // function's own status (0: success).
  virtual uint32_t GetUserPrivilege(TextView server, TextView user, uint32_t& privilege) = 0;
  // The shell's administrator test (IsUserAnAdmin): 1 admin, 0 not, -1 when
  // the test is unavailable.
  virtual int ShellIsUserAnAdmin() = 0;

  // WTSGetActiveConsoleSessionId; kNoSession when there is none.
  virtual uint32_t ActiveConsoleSessionId() = 0;
  // Every running process, in the system's order.
  virtual WinError ListProcesses(std::vector<ProcessEntry>& processes) = 0;
  // OpenProcess (maximum allowed), its token for duplication, DuplicateTokenEx
  // to a primary token at identification level.
  virtual WinError DuplicateProcessToken(uint32_t process_id, TokenHandle& token) = 0;
  virtual WinError ImpersonateLoggedOnUser(TokenHandle token) = 0;
  virtual WinError RevertToSelf() = 0;
  virtual void CloseToken(TokenHandle token) = 0;
  // The profile folder (CSIDL_PROFILE) of the identity the thread has now;
  // empty when unknown.
  virtual Text ProfileFolder() = 0;
  // ExpandEnvironmentStringsForUserW with the token; false when it failed.
  virtual bool ExpandForUser(TokenHandle token, TextView text, Text& expanded) = 0;

  // --- user rights through the Local Security Authority ---
  // ConvertStringSidToSidW, then LookupAccountSidW: the account's domain and
  // name ("BUILTIN", "Users").
  virtual WinError AccountFromSid(TextView sid_text, Text& domain, Text& name) = 0;
  // LookupAccountNameW: the account's SID as text ("S-1-5-32-545").
  virtual WinError SidFromAccount(TextView account, Text& sid_text) = 0;
  // LsaOpenPolicy on the computer (POLICY_ALL_ACCESS), then
  // LsaEnumerateAccountsWithUserRight: the holders' SIDs as text. Returns the
  // LSA's status; lsa_status::kNoMoreEntries when nobody holds the right.
  virtual uint32_t EnumerateAccountsWithRight(TextView computer, TextView right,
                                              std::vector<Text>& sid_texts) = 0;
  // LsaOpenPolicy, then LsaAddAccountRights (add) or LsaRemoveAccountRights
  // (not all rights) for one right of the account with this SID. The status.
  virtual uint32_t ChangeAccountRight(TextView computer, TextView sid_text, TextView right,
                                      bool add) = 0;
  // userenv's RefreshPolicyEx(machine, RP_FORCE) when use_ex, else
  // RefreshPolicy(machine). False when the call failed or is missing.
  virtual bool RefreshPolicy(bool machine, bool use_ex) = 0;
};

}  // namespace kvx::platform
