// Accounts, tokens and impersonation through advapi32, kernel32 and shell32;
// WMI for the console user; secur32, netapi32 and userenv loaded from the
// system folder when needed.
#pragma once

#include "platform/security.h"

namespace kvx::win32 {

// The Win32 implementation of platform::Security. It declares no data members, so its calls share
// no state through the object.
class Win32Security final : public platform::Security {
 public:
  bool TokenHasAdministrators() override;
  // Gives DOMAIN\name for the thread's impersonation token, or for the process token when the
  // thread has none.
  platform::WinError GetSamCompatibleUserName(text::Text& name) override;
  bool QueryConsoleUserName(text::Text& name) override;
  // Returns the netapi32 status and writes privilege only on success. It returns
  // ERROR_PROC_NOT_FOUND when netapi32 lacks either export.
  uint32_t GetUserPrivilege(text::TextView server, text::TextView user,
                            uint32_t& privilege) override;
  int ShellIsUserAnAdmin() override;
  uint32_t ActiveConsoleSessionId() override;
  platform::WinError ListProcesses(std::vector<platform::ProcessEntry>& processes) override;
  platform::WinError DuplicateProcessToken(uint32_t process_id,
                                           platform::TokenHandle& token) override;
  platform::WinError ImpersonateLoggedOnUser(platform::TokenHandle token) override;
  platform::WinError RevertToSelf() override;
  void CloseToken(platform::TokenHandle token) override;
  text::Text ProfileFolder() override;
  bool ExpandForUser(platform::TokenHandle token, text::TextView text,
                     text::Text& expanded) override;
  // Writes domain and name only when the lookup succeeds; on failure both keep their old values.
  platform::WinError AccountFromSid(text::TextView sid_text, text::Text& domain,
                                      text::Text& name) override;
  platform::WinError SidFromAccount(text::TextView account, text::Text& sid_text) override;
  // Returns an LSA status, where 0 is success. The list is cleared only after the enumeration
  // itself has succeeded.
  uint32_t EnumerateAccountsWithRight(text::TextView computer, text::TextView right,
                                      std::vector<text::Text>& sid_texts) override;
  uint32_t ChangeAccountRight(text::TextView computer, text::TextView sid_text,
                              text::TextView right, bool add) override;
  // use_ex selects RefreshPolicyEx with the force flag. The result is false when userenv lacks the
  // export.
  bool RefreshPolicy(bool machine, bool use_ex) override;
};

}  // namespace kvx::win32
