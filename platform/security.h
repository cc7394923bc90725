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
  // Win32_ComputerSystem.UserName through WMI in root\cimv2, impersonation
  // level impersonate. False when the query failed; a null UserName gives true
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
};

}  // namespace kvx::platform
