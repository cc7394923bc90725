// <UNINSTALLFILES>, <REGISTRY> and the closing sections of the uninstall data
// file, and the KEEP list that keeps paths out of it.
#include "install/uninstall_data_internal.h"
#include "log/install_log.h"
#include "core/path_set.h"
#include "core/switches.h"

namespace kvx::install {
namespace {

// The KEEP list folded once, for the many paths a data file lists.
class KeptFiles {
 public:
  // The KEEP list is copied into a PathSet once, when the object is built; entries added to
  // KeepList afterwards are not seen by this object.
  explicit KeptFiles(EngineContext& context) : context_(context), kept_(context.records.KeepList) {}

  // Each match logs a warning, so a kept path listed twice logs it twice.
  bool Matches(TextView path) const {
    if (!kept_.Contains(path)) return false;
    context_.log.LogLine(
        u" - WARNING: The following file was specified by the creator of this installer to "
        u"NOT be uninstalled and will not be added to be uninstalled: " +
        Text(path));
    return true;
  }

 private:
  EngineContext& context_;
  PathSet kept_;
};

// An empty result means no log-copy line gets written; the file name differs for a patch install.
Text LogCopyPath(EngineContext& context) {
  const bool wanted =
      context.log.KeepsLog() || HasSwitch(context.settings.CommandArgs, u"/SHOWLOG");
  if (!wanted) return Text();
  return context.folders.ProgramFolder + u"\\" +
         (IsPatchInstall(context) ? log::kLastPatchLogCopyName : log::kLastLogCopyName);
}

}  // namespace

// Builds a new PathSet on every call; AddFiles builds one and uses it for every path in the file.
bool IsKeptFile(EngineContext& context, TextView path) { return KeptFiles(context).Matches(path); }

namespace uninstall_data {

void AddFiles(EngineContext& context, LineSink& lines) {
  const auto& records = context.records;
  const KeptFiles kept(context);
  lines.Add(u"<UNINSTALLFILES>");
  // Removal undoes the install: last installed first.
  for (auto it = records.InstalledFiles.rbegin(); it != records.InstalledFiles.rend(); ++it) {
    if (!kept.Matches(*it)) lines.Add(*it);
  }
  // The uninstaller's own path follows the installed files, except when the declared type is
  // Patch, compared without regard to case.
  if (!records.UninstallerPath.empty() &&
      !text::EqualsNoCase(context.settings.DeclaredType, u"Patch")) {
    lines.Add(records.UninstallerPath);
  }
  for (const auto& file : records.UninstallFiles) {
    if (!kept.Matches(file)) lines.Add(file);
  }
  const Text log_copy = LogCopyPath(context);
  if (!log_copy.empty()) lines.Add(log_copy);
  // The flag line appears only when folders were created; the folders follow in reverse of the
  // order they were recorded.
  if (!records.CreatedFolders.empty()) {
    lines.Add(kCreatedFoldersFlag);
    lines.AddAll(records.CreatedFolders.rbegin(), records.CreatedFolders.rend());
  }
  lines.Add(u"</UNINSTALLFILES>");
}

void AddRegistryAndRest(const EngineContext& context, LineSink& lines) {
  const auto& records = context.records;
  lines.Add(u"<REGISTRY>");
  lines.AddAll(records.OldVersionRegistryLines.begin(),
               records.OldVersionRegistryLines.end());
  lines.AddAll(records.UninstallRegistryLines.begin(),
               records.UninstallRegistryLines.end());
  lines.Add(u"</REGISTRY>");
  // REGISTRY is always written, even when empty; RUNPROGRAMS and REMOVEPROGRAMFOLDERS are left out
  // entirely when they have no lines.
  if (!records.UninstallRunLines.empty()) {
    lines.Add(u"<RUNPROGRAMS>");
    lines.AddAll(records.UninstallRunLines.begin(), records.UninstallRunLines.end());
    lines.Add(u"</RUNPROGRAMS>");
  }
  if (!records.ParentFolders.empty()) {
    lines.Add(u"<REMOVEPROGRAMFOLDERS>");
    lines.AddAll(records.ParentFolders.begin(), records.ParentFolders.end());
    lines.Add(u"</REMOVEPROGRAMFOLDERS>");
  }
  lines.Add(u"*****END OF UNINSTALL DEFINITION FILE FOR " + NameWithVersion(context) +
                  u"*****");
}

}  // namespace uninstall_data
}  // namespace kvx::install
