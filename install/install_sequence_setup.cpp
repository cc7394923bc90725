// The first phases of the install: entry state, log, file installation mode,
// upgrade file paths, the KEEP warning and the redirection switches.
#include "checks/redirection.h"
#include "core/run_decisions.h"
#include "install/install_journal.h"
#include "install/install_sequence_internal.h"

namespace kvx::install::sequence {

bool IsUpgradeInstall(const EngineContext& context) {
  const auto& s = context.settings;
  return text::EqualsNoCase(s.RunTimeType, u"Patch") && !text::EqualsNoCase(s.DeclaredType, u"Patch");
}

bool Is64BitInstall(const EngineContext& context) {
  return context.settings.INSTALLAS64BIT && context.system.Is64BitWindows;
}

bool HasUninstallSupport(const EngineContext& context) {
  return !UninstallerName(context.settings).empty();
}

namespace {

// The start of the process restricted the DLL search before the log existed;
// a system that could not do it fully is named in the log.
void LogDllSearch(EngineContext& context) {
  switch (context.platform.system.GetDllSearch()) {
    case platform::DllSearch::kSystemFolderOnly:
      return;
    case platform::DllSearch::kCurrentFolderRemoved:
      context.log.LogEvent(
          u"Safe DLL search flags are unavailable; using SetDllDirectory fallback.");
      return;
    case platform::DllSearch::kUnrestricted:
      context.log.LogEvent(
          u"Safe DLL search flags are unavailable; the DLL search is not restricted.");
      return;
  }
}

}  // namespace

void BeginInstallation(EngineContext& context) {
  auto& s = context.settings;
  s.InstallInProgress = true;
  // Without a wizard window there is nothing to advance.
  s.ProgressEnabled = s.SHOWPROGRESSBAR && static_cast<bool>(context.advance_progress_view);
  s.CancelAllowed = true;
  s.UninstallFileWritten = false;
  context.records.CreatedFolders.clear();
  context.log.CreateInstallLog();
  context.log.WriteInstallLogHeader(false);
  LogDllSearch(context);
  for (const auto& line : context.upgrade.RecoveryReport) context.log.LogEvent(line);
  if (!context.upgrade.RecoveryReport.empty()) context.log.LogLine(u"");
  context.upgrade.RecoveryReport.clear();
  OpenInstallJournal(context);
}

void ChooseFileInstallationMode(EngineContext& context) {
  auto& s = context.settings;
  const int64_t n = s.ViaExeDistribution ? s.ALLOWINSTALLFILEMOVES : 0;
  constexpr int64_t kMegabyte = 1024 * 1024;
  Text line = u"File installation mode: ";
  if (n <= 0) {
    // A negative setting has no meaning as a size: copy as with 0.
    line += u"Copy";
    s.MoveThreshold = 0;
  } else if (n == 1) {
    line += u"Attempt move for all files";
    s.MoveThreshold = 1;
  } else if (n == 30) {
    line += u"Attempt move for larger files, otherwise copy";
    s.MoveThreshold = n * kMegabyte;
  } else {
    line += u"Attempt move for files over " + text::FromInt(n) + u"MB, otherwise copy";
    s.MoveThreshold = n * kMegabyte;
  }
  context.log.LogEvent(line);
}

void LogKeptFiles(EngineContext& context) {
  const auto& kept = context.items.kept_files;
  if (kept.empty()) return;
  context.log.LogEvent(
      u"WARNING: The following files listed below were specified by the creator of this "
      u"installer to NOT be uninstalled and will not be added to be uninstalled:");
  for (const auto& item : kept) context.log.LogEvent(u"NOUNINSTALL: " + item);
  context.log.LogLine(u"");
}

namespace {

// A path without a drive and outside `folder` is taken as relative to it.
void CompletePath(Text& path, const Text& folder) {
  if (folder.empty() || text::Contains(path, u":") ||
      text::ContainsNoCase(path, folder)) {
    return;
  }
  path = folder + (path.starts_with(u'\\') ? u"" : u"\\") + path;
}

}  // namespace

void CompleteUpgradePaths(EngineContext& context) {
  context.log.LogEvent(u"Insert old version/new version paths into the upgrade files if not specified");
  for (auto& item : context.items.upgrade_files) {
    CompletePath(item.source, context.settings.OldFolder);
    CompletePath(item.target, context.folders.ProgramFolder);
  }
  CompleteUpgradePathsFromVirtualStore(context);
  context.log.LogLine(u"");
}

void DisableRedirectionLogged(EngineContext& context, TextView heading) {
  context.log.LogEvent(heading);
  context.log.LogEvent(checks::DisableFileSystemRedirection(context)
                           ? u"64-BIT File Redirection disabled"
                           : u"ERROR: Redirection NOT disabled - this is going to be a serious "
                             u"problem...");
}

void EnableRedirectionLogged(EngineContext& context) {
  context.log.LogEvent(u"RE-ENABLE 64-BIT File Redirection");
  context.log.LogEvent(checks::RevertFileSystemRedirection(context)
                           ? u"64-BIT File Redirection re-enabled"
                           : u"ERROR: Redirection NOT re-enabled - this could cause problems...");
}

}  // namespace kvx::install::sequence
