/*
 * Decides for one run whether the account may install, in which scope and install mode, and
 * whether the work goes through the console user's token. EvaluateAccount drives everything.
 * Unless the bypass is set, it reads the account facts and applies the ADMINBYNONADMIN variant
 * when standard-user installs are not in play. It then reads the UAC state, may demote an
 * administrator to a standard user, and finally derives InstallMode and InstallScope from the
 * adjusted IsAdmin. Refusals end the run, except in diagnostic runs, where they are silenced and
 * the later steps still run.
 */
#include "checks/accounts.h"

#include "checks/accounts_facts.h"
#include "checks/accounts_refusals.h"
#include "checks/accounts_user_token.h"
#include "checks/impersonation.h"
#include "core/switches.h"

namespace kvx::checks {
namespace {

// Ends the run for a non-administrator; in a diagnostic run it returns instead, so the caller goes
// on with IsAdmin still false.
void RefuseUnlessAdmin(EngineContext& context) {
  if (!context.account.IsAdmin && !AccountRefusalsSilenced(context)) {
    RefuseWithoutAdministrator(context);
  }
}

// Variant 1: work for the logged-on standard user through that user's token;
// without a usable token the backup variant applies.
int16_t InstallForConsoleUser(EngineContext& context) {
  auto& account = context.account;
  auto& settings = context.settings;
  // Any result other than 1 makes the caller fall back to the plain administrator checks, so runs
  // that are not an administrator on a standard user's desktop never search for a token.
  if (!account.AdminByStandardUser) return 2;
  const UserTokenSearch search = FindLoggedOnUserToken(context);
  // A failed revert ends the run unless refusals are silenced; in that case the search result is
  // used as it stands.
  if (search.outcome == TokenSearch::kRevertFailed && !AccountRefusalsSilenced(context)) {
    RefuseOnRevertDuringSearch(context, search.revert_error);
  }
  if (search.outcome == TokenSearch::kFound) {
    // Impersonation needs both a writable profile and a known temp folder. When no token is found,
    // Impersonation keeps the false value that EvaluateAccount set before the facts were read.
    account.Impersonation = search.profile_writable && !search.temp_folder.empty();
    settings.UserTempFolder = search.temp_folder;
  }
  if (account.Impersonation) return 1;
  // Without impersonation the token is not needed, and the backup setting becomes the variant.
  CloseUserToken(context);
  return settings.ADMINBYNONADMINBACKUP;
}

// ALLOWNONADMIN:1 does not make an administrator's credentials on a standard
// user's desktop a standard-user install.
bool StandardUserInstallAllowed(const EngineContext& context) {
  return context.settings.ALLOWNONADMIN == 1 && !context.account.AdminByStandardUser;
}

// A step may change the variant; the install mode takes the changed value.
int16_t ApplyAdminByStandardUserVariant(EngineContext& context) {
  auto& account = context.account;
  int16_t variant = context.settings.ADMINBYNONADMIN;
  if (variant == 1) {
    RefuseUnlessAdmin(context);
    // A backup variant returned here is then checked by the steps below exactly as if it had been
    // set directly. Example: a failed token search with backup 0 passes the second admin test and
    // is then refused as an administrator from a standard account.
    if (account.IsAdmin) variant = InstallForConsoleUser(context);
  }
  if (variant != 1) RefuseUnlessAdmin(context);
  // Variant 0 rejects administrator credentials from a standard account outright.
  if (variant == 0 && account.AdminByStandardUser && !AccountRefusalsSilenced(context)) {
    RefuseAdminFromStandardAccount(context);
  }
  return variant;
}

// An administrator treated as a standard user only while not elevated.
void ApplyTreatAdminAsStandardUser(EngineContext& context) {
  auto& account = context.account;
  auto& settings = context.settings;
  // Per ReadUacState, 3 means the switch is on and the shell says not admin, 5 means the switch is
  // on and the shell answer is unknown, and 6 means the switch is unknown and the shell says not
  // admin. An administrator the shell sees as elevated, or one with the switch off, therefore
  // stays an administrator.
  const bool asked = StandardUserInstallAllowed(context) &&
                     settings.TREATADMINASNONADMIN &&
                     context.system.OsMajor >= 6 && account.IsAdmin;
  const int uac = account.UacState;
  if (asked && (uac == 3 || uac == 5 || uac == 6)) {
    account.AdminTreatedAsNonAdmin = true;
    // Clearing IsAdmin makes DecideInstallMode and InstallScope treat the run as a standard
    // user's.
    account.IsAdmin = false;
    return;
  }
  account.AdminTreatedAsNonAdmin = false;
}

// Returns 101, or 102 for a demoted administrator, for an allowed standard user. Returns 0 for a
// standard user without that permission, the variant for an administrator on a standard user's
// desktop, and 100 for any other administrator.
int DecideInstallMode(const EngineContext& context, int16_t variant) {
  const auto& account = context.account;
  if (!account.IsAdmin && StandardUserInstallAllowed(context)) {
    return account.AdminTreatedAsNonAdmin ? 102 : 101;
  }
  if (!account.IsAdmin) return 0;
  return account.AdminByStandardUser ? variant : 100;
}

void ReadFacts(EngineContext& context) {
  auto& account = context.account;
  // Only OsPlatform 2 queries the account; any other platform counts as an administrator only
  // below major version 5.
  if (context.system.OsPlatform == 2) {
    ReadAccountFacts(context);
  } else {
    account.IsAdmin = context.system.OsMajor < 5;
  }
  // True for an administrator whose name differs, ignoring case, from a console user known to be a
  // standard user (status 0).
  account.AdminByStandardUser =
      account.IsAdmin && account.LoggedOnUserStatus == 0 &&
      !text::EqualsNoCase(account.AccountName, account.LoggedOnUser);
}

}  // namespace

void RememberFirstReadAllowNonAdmin(EngineContext& context) {
  auto& first = context.account.FirstReadAllowNonAdmin;
  // A negative value marks it unread, so later settings passes leave it alone;
  // RefuseAdminFromStandardAccount reads this first value.
  if (first < 0) first = context.settings.ALLOWNONADMIN;
}

bool AdminCheckBypassed(EngineContext& context) {
  auto& settings = context.settings;
  // The result is stored in settings as well, for later readers.
  settings.AdminCheckBypassed = settings.BYPASSADMINCHECK ||
                                HasSwitch(settings.CommandArgs, u"/BYPASSADMINCHECK");
  return settings.AdminCheckBypassed;
}

void EvaluateAccount(EngineContext& context) {
  auto& account = context.account;
  auto& settings = context.settings;
  // With the bypass nothing is queried and InstallMode is not assigned.
  if (AdminCheckBypassed(context)) {
    account.IsAdmin = true;
    account.InstallScope = 1;
    return;
  }
  // Reset so that a repeated call starts from the same state.
  account.InstallMode = 0;
  account.Impersonation = false;
  ReadFacts(context);
  const bool allowed = StandardUserInstallAllowed(context);
  // The variant is applied when ALLOWNONADMIN is 0, or when it is 1 and the account is an
  // administrator on a standard user's desktop. Other ALLOWNONADMIN values pass ADMINBYNONADMIN on
  // unapplied.
  const bool variant_applies = settings.ALLOWNONADMIN == 0 || (settings.ALLOWNONADMIN == 1 && !allowed);
  const int16_t variant =
      variant_applies ? ApplyAdminByStandardUserVariant(context) : settings.ADMINBYNONADMIN;
  // Must come before ApplyTreatAdminAsStandardUser, which reads UacState.
  account.UacState = ReadUacState(context);
  ApplyTreatAdminAsStandardUser(context);
  account.InstallMode = DecideInstallMode(context, variant);
  // A standard user allowed to install does so for the current user alone.
  account.InstallScope = !account.IsAdmin && allowed ? 2 : 1;
}

}  // namespace kvx::checks
