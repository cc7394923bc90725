// The installation an upgrade or a patch works on: whether this run's account
// may change it, and the found-version fields taken from it.
#include "install/installed_versions_internal.h"
#include "core/switches.h"
#include "ui/lang_text.h"

namespace kvx::install::installed {
namespace {

constexpr int kAdministratorRequiredText = 64;
constexpr int kRunWithoutElevationText = 26;

enum class Access { kKeep, kDrop, kRefuse };

// Decides for a run without administrator rights that meets an all-users
// installation.
Access AllUsersInstallAccess(const EngineContext& context, const InstalledEntry& chosen) {
  const int mode = chosen.installMode;
  if (IsTreatedAdministrator(context)) {
    const bool needs_administrator =
        !chosen.ownInstall || mode == 3 ||
        ((mode == 2 || mode == 100) &&
         SameAccount(chosen.installAccount, context.account.AccountName));
    return needs_administrator ? Access::kRefuse : Access::kDrop;
  }
  if (mode < 1 || mode > 3) return chosen.ownInstall ? Access::kDrop : Access::kRefuse;
  return SameAccount(chosen.loggedOnUser, context.account.LoggedOnUser) ? Access::kRefuse
                                                                        : Access::kKeep;
}

[[noreturn]] void RequireAdministrator(EngineContext& context) {
  const Text message = ui::LangText(context, kAdministratorRequiredText);
  Refusal refusal{message, u"Administrator account required to install this.", message,
                  ExitCode::kAdminRequired};
  refusal.show = !IsDiagnosticMode(context.settings.CommandArgs);
  EndSearch(context, refusal);
}

void TakeFoundVersion(EngineContext& context, const InstalledEntry& chosen) {
  auto& s = context.settings;
  s.FoundVersion = chosen.displayName;
  s.OldFolder = chosen.folder;
  s.OldUninstallCommand = chosen.uninstallCommand;
  s.OldUninstallDataPath = chosen.dataPath;
  s.OldUninstallerPath = chosen.uninstallerPath;
  s.OldDataEncoding = chosen.dataEncoding;
  ReadOldProgramInfo(context);
  if (RepairUninstaller(context, chosen)) return;
  const Text message =
      chosen.displayName +
      u" was found to upgrade or patch, however the uninstaller for that version could not be "
      u"found and an attempted uninstaller replacement failed. If you have any security software "
      u"running, you may wish to try temporarily disabling it and trying again in case it is "
      u"wrongly interferring. This install cannot proceed.";
  EndSearch(context, {message, message, u"", ExitCode::kOldUninstallInfoUnusable});
}

// An administrator's credentials used from a standard user's desktop would
// install for the wrong account when nothing is upgraded.
void RefuseElevationFromStandardUser(EngineContext& context) {
  const auto& account = context.account;
  if (account.FirstReadAllowNonAdmin != 1 || !account.IsAdmin ||
      text::EqualsNoCase(account.LoggedOnUser, account.AccountName) ||
      account.LoggedOnUserStatus != 0 || account.Impersonation) {
    return;
  }
  const Text message = ui::LangText(context, kRunWithoutElevationText);
  EndSearch(context,
            {message,
             u"Cannot run as Administrator from non-admin account - simply re-run as a non-admin.",
             message, ExitCode::kRunWithoutElevation});
}

}  // namespace

void TakeChosenEntry(EngineContext& context, const InstalledEntry* chosen) {
  if (chosen && !context.account.IsAdmin && !UnderCurrentUser(*chosen)) {
    const Access access = AllUsersInstallAccess(context, *chosen);
    if (access == Access::kRefuse) RequireAdministrator(context);
    if (access == Access::kDrop) chosen = nullptr;
  }
  if (chosen && chosen->ownInstall) {
    TakeFoundVersion(context, *chosen);
    return;
  }
  RefuseElevationFromStandardUser(context);
}

}  // namespace kvx::install::installed
