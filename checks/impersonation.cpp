/*
 * Switches the engine thread into the logged-on user's saved token and back, reads environment
 * variables in that identity, and releases the token. The Impersonating flag records the intended
 * state even when no token or security service exists, so callers can pair start and end calls
 * either way.
 */
#include "checks/impersonation.h"

#include "checks/accounts_refusals.h"

namespace kvx::checks {
namespace {

void LogIdentitySwitch(EngineContext& context, text::TextView message) {
  if (context.log.is_open()) context.log.LogEvent(message);
}

// Without an account service or a saved token there is no identity to
// switch; only the state is kept.
platform::Security* SecurityWithToken(EngineContext& context) {
  // A zero token means none was saved, or CloseUserToken already released it; either way the calls
  // below fall back to the engine's own identity.
  if (context.account.UserToken == 0) return nullptr;
  return context.platform.security;
}

}  // namespace

void StartImpersonation(EngineContext& context) {
  LogIdentitySwitch(context, u"Starting Impersonation");
  if (platform::Security* security = SecurityWithToken(context)) {
    const platform::WinError error = security->ImpersonateLoggedOnUser(context.account.UserToken);
    if (error != 0) {
      if (!AccountRefusalsSilenced(context)) {
        EndOnIdentityError(context, IdentityStep::kImpersonate, error);
      }
      // On a failed switch the flag is left as it was, so a run that silences the error carries on
      // not impersonating.
      return;
    }
  }
  context.account.Impersonating = true;
}

void EndImpersonation(EngineContext& context) {
  LogIdentitySwitch(context, u"Ending Impersonation");
  if (platform::Security* security = SecurityWithToken(context)) {
    const platform::WinError error = security->RevertToSelf();
    if (error != 0 && !AccountRefusalsSilenced(context)) {
      EndOnIdentityError(context, IdentityStep::kRevert, error);
    }
  }
  // Cleared even when reverting fails and the error is silenced.
  context.account.Impersonating = false;
}

text::Text UserEnvironmentValue(EngineContext& context, text::TextView name) {
  const text::Text reference = u"%" + text::Text(name) + u"%";
  text::Text expanded;
  if (platform::Security* security = SecurityWithToken(context)) {
    if (!security->ExpandForUser(context.account.UserToken, reference, expanded)) return {};
  } else {
    expanded = context.platform.system.ExpandEnvironmentStrings(reference);
  }
  return expanded == reference ? text::Text() : expanded;
}

void CloseUserToken(EngineContext& context) {
  auto& account = context.account;
  if (account.UserToken == 0) return;
  if (context.platform.security != nullptr) context.platform.security->CloseToken(account.UserToken);
  account.UserToken = 0;
}

}  // namespace kvx::checks
