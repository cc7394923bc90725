// Item 1 of an install with uninstall support: the uninstaller program,
// replaced only by a newer version, and required to exist afterwards.
#include "install/file_phase.h"
#include "install/file_phase_internal.h"
#include "install/file_versions.h"
#include "install/install_journal.h"
#include "install/rollback.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "core/run_temp_folder.h"

namespace kvx::install::file_phase {
namespace {

bool ReadVersionText(EngineContext& context, const Text& path, Text& version_text) {
  FileVersion version;
  if (!ReadFileVersion(context.platform.shell, path, version)) return false;
  version_text = VersionText(version);
  return true;
}

// True when the existing uninstaller is to be replaced.
bool SourceIsNewer(ItemRun& run, const Text& source, const Text& target) {
  EngineContext& context = run.context;
  Text source_version, target_version;
  Log(context, u" - Getting version info of the SOURCE Uninstall file");
  const bool source_read = ReadVersionText(context, source, source_version);
  if (source_read) Log(context, u" - Source version: " + source_version);
  Log(context, u" - Getting version info of the already existing Uninstall file");
  const bool target_read = ReadVersionText(context, target, target_version);
  if (target_read) Log(context, u" - Target version: " + target_version);
  if (!source_read || !target_read) return false;
  const int16_t result = CompareVersions(context, source_version, target_version, false);
  if (result == kSameVersion) {
    Log(context, u" - They are the same versions - don't copy this file");
  } else if (result == kSourceOlder) {
    Log(context, u" - The source is older than the already existing file - don't copy");
  } else {
    Log(context, u" - The source Uninstall file is a greater version than the already existing "
                 u"one");
  }
  return result == kSourceNewer;
}

[[noreturn]] void EndWithoutUninstaller(EngineContext& context) {
  auto& settings = context.settings;
  Log(context, Text(u" - ") + kUninstallerMissingText);
  settings.MessageText = Text(kUninstallerMissingText) + u" " + kUninstallerMissingEnding;
  if (settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, kUninstallerMissingText, u"");
  } else {
    ShowMessage(context, settings.MessageText);
  }
  RollbackInstall(context);
  context.log.CloseInstallLog();
  settings.ExitCode = ExitCode::kInstallFolderError;
  EndSetup(context);
}

// True when the installed copy is byte for byte the program Setup wrote (the
// copy's own check reads it). A copy that came out different from an intact
// source (a write the file system dropped, on a full disk say) is the item's
// copy failure, handled like any other; false when the source itself changed
// since Setup wrote it.
bool CopyWrittenProgram(ItemRun& run, const Text& source, const Text& target) {
  if (TryCopyItemFile(run, source, target)) return true;
  if (!MatchesWrittenProgram(run.context, source, source)) return false;
  RaiseError(61, u"The copied file is incomplete or differs from its source.");
}

}  // namespace

void ProcessUninstaller(ItemRun& run, const Text& source) {
  EngineContext& context = run.context;
  const Text& target = run.target;
  auto& files = context.files;
  bool copied = false, as_written = false;
  Log(context, u" - This is the uninstall file");
  // Only the program this run wrote is installed, byte for byte.
  if (!MatchesWrittenProgram(context, source, source)) {
    Log(context, u" - The source Uninstall file is not the one Setup wrote: " + source);
    EndWithoutUninstaller(context);
  }
  Log(context, u" - Check to see if uninstall file already exists");
  if (files.FileExistsU(target)) {
    Log(context, u" - Uninstall file already exists");
    if (SourceIsNewer(run, source, target)) {
      Log(context, u" - Set file attributes of already existing Uninstall file to normal");
      files.SetAttrU(target, 0);
      Log(context, u" - Delete the already existing Uninstall file");
      Guarded(run, [&] { files.Kill(target); });
      context.platform.ui.PumpMessages();
      Log(context, u" - Copy the source Uninstall file to the target");
      Guarded(run, [&] { as_written = CopyWrittenProgram(run, source, target); });
      copied = true;
    }
  } else {
    Log(context, u" - Uninstall file does not already exist");
    Log(context, u" - Copy the source Uninstall file to the target");
    JournalLine(context, journal::kNewFile, target);
    Guarded(run, [&] { as_written = CopyWrittenProgram(run, source, target); });
    copied = true;
    context.records.UninstallerPlaced = files.FileExistsU(target);
  }
  if (!files.FileExistsU(target)) EndWithoutUninstaller(context);
  if (copied && !as_written) {
    Log(context, u" - The installed Uninstall file differs from the one Setup wrote: " + target);
    EndWithoutUninstaller(context);
  }
  Log(context, u" - Uninstall file processed successfully");
  Log(context, u" - Removing source uninstall file");
  Guarded(run, [&] {
    if (files.FileExistsU(source)) files.Kill(source);
  });
}

}  // namespace kvx::install::file_phase
