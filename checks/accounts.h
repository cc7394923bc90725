// The account decision of one run: may it go on, for all users or for the
// current user, on behalf of the logged-on standard user, and which install
// mode the log reports.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// Keeps ALLOWNONADMIN: as the first settings pass read it; only the first call counts.
void RememberFirstReadAllowNonAdmin(EngineContext& context);

// "/BYPASSADMINCHECK" or BYPASSADMINCHECK:1 (the switch turns the setting on).
bool AdminCheckBypassed(EngineContext& context);

// Reads the account facts and applies the definition's account settings;
// ends the run when the account may not install. With the bypass no account
// is queried and the run counts as an administrator's.
void EvaluateAccount(EngineContext& context);

// An administrator install by a standard user whose shortcuts go to all users.
inline bool AccountWantsAllUsersShortcuts(const EngineContext& context) {
  return context.account.InstallMode == 3;
}

}  // namespace kvx::checks
