#include "startup/second_stage.h"

#include "checks/accounts.h"
#include "checks/custom_prerequisites_step.h"
#include "checks/hardware_checks.h"
#include "checks/redirection.h"
#include "checks/system_info.h"
#include "checks/windows_support.h"
#include "definition/non_admin_check.h"
#include "definition/placeholders.h"
#include "definition/resolve_folders.h"
#include "definition/settings_pass.h"
#include "install/installed_versions.h"
#include "install/links.h"
#include "install/registry_access.h"
#include "core/switches.h"
#include "core/run_end.h"
#include "core/run_temp_folder.h"
#include "startup/engine_identity.h"
#include "startup/program_lock.h"
#include "startup/startup_audio.h"
#include "ui/lang_text.h"

namespace kvx::startup {
namespace {

constexpr int kUpdateModuleResource = 16;

// A 64-bit install must be able to see the native system folder.
void TestRedirectionSwitch(EngineContext& context) {
  auto& s = context.settings;
  if (!s.INSTALLAS64BIT) return;
  if (!text::ContainsNoCase(s.RefusedWindowsCodes, u"ALL32BIT")) {
    s.RefusedWindowsCodes += u",ALL32BIT";
  }
  if (!context.system.Is64BitWindows) return;
  if (!checks::DisableFileSystemRedirection(context) ||
      !checks::RevertFileSystemRedirection(context)) {
    FatalEnd(context,
             u"Error: 64-Bit file redirection not working correctly. You cannot install this "
             u"program.",
             u"64-Bit file redirection is not working correctly.",
             ExitCode::kRedirectionFailed);
  }
}

void RejectConflictingAdminSettings(EngineContext& context) {
  const auto& s = context.settings;
  if (!checks::AdminCheckBypassed(context) || s.ALLOWNONADMIN != 1) return;
  FatalEnd(context,
           u"KVXSET.DAT ERROR: You cannot use the BYPASSADMINCHECK:1 setting if you also use the "
           u"ALLOWNONADMIN:1 setting.  If you want to allow a non-admin to install, just use the "
           u"ALLOWNONADMIN:1 setting and remove the BYPASSADMINCHECK:1 setting.",
           u"Invalid settings combination.", ExitCode::kDefinitionError, FatalDisplay::kEveryMode);
}

// The update module travels inside the engine or beside the distribution;
// a missing module only means updates are not offered. It is written into
// the run's own folder; a module that could not be written in full is left
// out like a missing one.
void PrepareUpdateModule(EngineContext& context) {
  try {
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    if (context.platform.system.FindRcData(kUpdateModuleResource, bytes, count) == 0) {
      PlaceRunProgram(context, kUpdateModuleName, bytes, count);
      return;
    }
    // A loose module is taken only in the builder's test layout, never
    // beside an engine that carries its definition.
    if (context.settings.DefinitionCarried) return;
    const auto beside = context.settings.InstallSourceFolder + u"\\KVXInternetUpdater.exe";
    if (context.files.FileExistsU(beside)) PlaceRunProgramCopy(context, kUpdateModuleName, beside);
  } catch (const FileError&) {
  }
}

[[noreturn]] void RequireAdministrator(EngineContext& context) {
  FatalEnd(context, ui::LangText(context, 64), u"Administrator account required to install this.",
           ExitCode::kAdminRequired);
}

// A standard user allowed to install gets a per-user base folder; a base path
// inside Windows is refused, one inside Program Files is not used.
text::Text ChooseStandardUserBaseFolder(EngineContext& context) {
  const auto& s = context.settings;
  const auto& f = context.folders;
  if (!definition::NonAdminInstallCheck(context)) RequireAdministrator(context);
  const auto base = text::ToUpper(s.INITIALBASEPATH);
  if (!base.empty() && (text::Contains(base, text::ToUpper(f.WindowsFolder)) ||
                        text::Contains(base, text::ToUpper(f.SystemFolder)))) {
    RequireAdministrator(context);
  }
  const bool usable = !base.empty() && !text::Contains(base, text::ToUpper(f.ProgramFilesFolder)) &&
                      context.files.FolderExistsU(s.INITIALBASEPATH);
  return usable ? s.INITIALBASEPATH : f.PerUserBaseFolder;
}

text::Text ChooseBaseFolder(EngineContext& context) {
  const auto& s = context.settings;
  if (!context.account.IsAdmin && s.ALLOWNONADMIN == 1) {
    return ChooseStandardUserBaseFolder(context);
  }
  if (!s.INITIALBASEPATH.empty() && context.files.FolderExistsU(s.INITIALBASEPATH)) {
    return s.INITIALBASEPATH;
  }
  return context.folders.ProgramFilesFolder;
}

// An administrator's install from a standard user's desktop that chose the
// all-users variant puts every shortcut where all users see it; otherwise an
// all-users install lets the command line move them, "/ALLUSERS" last.
void ApplyShortcutScope(EngineContext& context) {
  auto& s = context.settings;
  if (checks::AccountWantsAllUsersShortcuts(context)) {
    install::SwitchLinkScope(context, install::LinkScopeSwitch::kToAllUsers);
    s.SHOWLINKCHANGEOPTION = false;
    return;
  }
  if (context.account.InstallScope != 1) return;
  if (HasSwitch(s.CommandArgs, u"/CURRENTUSER")) {
    install::SwitchLinkScope(context, install::LinkScopeSwitch::kToCurrentUser);
  }
  if (HasSwitch(s.CommandArgs, u"/ALLUSERS")) {
    install::SwitchLinkScope(context, install::LinkScopeSwitch::kToAllUsers);
  }
  if (s.SHOWLINKCHANGEOPTION) install::ValidateLinkScopes(context);
}

// Placeholders in the definition name folders; they are resolved once the
// install's bitness and account are known.
void PrepareFolders(EngineContext& context) {
  definition::ResolveProgramFiles(context);
  install::SetStatementRegistryView(context);
  definition::CorrectDefinitionFolders(context, context.sections.UpgradeFileLines);
}

void SetDefaultInstallFolder(EngineContext& context) {
  auto& s = context.settings;
  text::Text base = ChooseBaseFolder(context);
  ApplyShortcutScope(context);
  if (base.empty()) base = s.InstallSourceFolder;
  if (base.empty()) base = u"C:\\Program Files";
  base = definition::WithoutTrailingBackslash(base);
  if (!context.files.FolderWriteTest(base, 3)) {
    FatalEnd(context, ui::LangText(context, 8),
             u"Insufficient user rights. This program can only be installed through an "
             u"Administrator account.",
             ExitCode::kAdminRequired);
  }
  s.DefaultInstallFolder = DefaultInstallFolder(s, base);
  if (auto folder = InstallFolderSwitch(s.CommandArgs)) s.DefaultInstallFolder = *folder;
}

}  // namespace

text::Text DefaultInstallFolder(const SetupSettings& s, text::TextView base_folder) {
  const text::Text base(base_folder);
  if (!s.INITIALFOLDER.empty()) return base + u"\\" + s.INITIALFOLDER;
  return base + u"\\" + s.NAME + s.VERSION;
}

void InitialLoad(EngineContext& context) {
  auto& s = context.settings;
  ReadBuilderVersion(context);
  s.InstallSourceFolder = definition::WithoutTrailingBackslash(s.SetupFolder);
  s.RefusedWindowsCodes = s.NOINSTALLOS;
  if (!s.OSDIAG.empty()) checks::DetectOperatingSystem(context);
  checks::CheckWindowsSupport(context);
  TestRedirectionSwitch(context);
  checks::MergePrerequisiteOsCodes(context);
  checks::CheckNoInstallOs(context);
  RejectConflictingAdminSettings(context);
  install::SetInstallRegistryView(context);
  checks::RememberFirstReadAllowNonAdmin(context);
  checks::EvaluateAccount(context);
  LockProgram(context);  // the install scope names the lock
  definition::ResolveSystemFolders(context);
  PrepareUpdateModule(context);
  checks::CheckHardware(context);
  PrepareFolders(context);
  install::SetInstallRegistryView(context);
  install::FindInstalledVersion(context);
  s.UpgradeFolderUnavailable =
      s.DeclaredType == u"ApplicationWithUpgradeSupport" && s.FoundVersion.empty();
  definition::RunSecondSettingsPass(context);
  checks::CheckCustomPrerequisites(context);
  StartMarkedAudio(context);
  SetDefaultInstallFolder(context);
  context.folders.ProgramFolder = s.DefaultInstallFolder;
}

}  // namespace kvx::startup
