/*
 * Chooses how the end-of-install program starts and returns one of the LaunchMethod values. The
 * bootstrapper switches are checked first, then a start as the logged-on user, then an unelevated
 * start on UAC systems; otherwise the program launches normally.
 */
#include "checks/launch_method.h"
#include "core/run_decisions.h"

#include "checks/accounts_facts.h"
#include "core/switches.h"
#include "core/run_end.h"

namespace kvx::checks {
namespace {

constexpr char16_t kElevatedProgramForTreatedAdmin[] =
    u"KVXSET.DAT SETTINGS ERROR: You have specified that your install is to be treated as a "
    u"non-admin install when run by an admin, but yet your program to run at the end of install "
    u"requires elevated admin rights.  If your program requires elevated admin rights, then you "
    u"should not be treating an admin as a non-admin.  Please adjust your settings accordingly.";

}  // namespace

int EndProgramLaunchMethod(EngineContext& context, bool program_wants_admin) {
  auto& settings = context.settings;
  const auto& account = context.account;
  const auto& args = settings.CommandArgs;
  if (!RequiresElevatedAdmin(settings)) {
    // /IBS is tested before /BS, so when both are present the update bootstrapper is used.
    if (HasSwitch(args, u"/IBS")) return kLaunchThroughUpdateBootstrapper;
    if (HasSwitch(args, u"/BS")) return kLaunchThroughBootstrapper;
  }
  if (account.AdminTreatedAsNonAdmin && RequiresElevatedAdmin(settings) &&
      settings.RunMode != RunMode::kVerySilent) {
    // This is only a warning: the run continues and a launch method is still chosen.
    ShowMessage(context, kElevatedProgramForTreatedAdmin);
  }
  const bool vista_or_later = context.system.OsMajor >= 6;
  if (account.Impersonation && account.IsAdmin && !program_wants_admin) {
    settings.ElevatedAdminOverride = false;
    // Before Windows Vista (major version below 6) this falls through to the checks below.
    if (vista_or_later) return kLaunchAsLoggedOnUser;
  }
  const bool unelevated_start_fits = (account.IsAdmin || account.AdminTreatedAsNonAdmin) &&
                                     !RequiresElevatedAdmin(settings);
  if (!vista_or_later || !unelevated_start_fits) return kLaunchNormally;
  // An unelevated start is used only when the UAC state reports the switch on.
  return UacSwitchOn(account.UacState) ? kLaunchWithoutElevation : kLaunchNormally;
}

}  // namespace kvx::checks
