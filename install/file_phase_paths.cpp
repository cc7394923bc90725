// Path rules and the small steps every branch of the file phase shares.
#include "install/backups.h"
#include "core/run_decisions.h"
#include "core/path_parts.h"
#include "core/run_temp_folder.h"
#include "install/create_folder.h"
#include "install/file_phase_internal.h"
#include "install/font_install.h"
#include "install/install_journal.h"
#include "install/progress.h"
#include "install/uninstall_data.h"

namespace kvx::install::file_phase {

namespace attr = platform::file_attribute;

void Log(EngineContext& context, TextView line) {
  context.log.LogLine(context.log.Timestamp() + Text(line));
}

void LogBlank(EngineContext& context) { context.log.LogLine(u""); }

bool IsLibrary(TextView path) {
  // The suffix test ignores case, so "x.dll" and "X.Ocx" both count.
  return text::EndsWithNoCase(path, u".DLL") || text::EndsWithNoCase(path, u".OCX");
}

bool InProgramFolder(const EngineContext& context, TextView path) {
  const Text& folder = context.folders.ProgramFolder;
  // The "\\" means the program folder itself does not match, and neither does "C:\App2\x" for
  // "C:\App"; an unknown folder matches nothing.
  return !folder.empty() && text::StartsWithNoCase(path, folder + u"\\");
}

bool IsSystemTarget(const EngineContext& context, TextView target) {
  const Text& system = context.folders.SystemFolder;
  // The system folder may appear anywhere in the target, not only at its start; the two tags count
  // before they are resolved.
  return (!system.empty() && text::ContainsNoCase(target, system)) ||
         text::ContainsNoCase(target, u"<SYSTEMFOLDER64BIT>") ||
         text::ContainsNoCase(target, u"<SYSTEMFOLDER32BIT>");
}

// "*.txt" and "a*.b" are patterns; "file*" is not, having no "*.".
bool IsPattern(TextView file_part) { return file_part.find(u"*.") != TextView::npos; }

bool IsUninstallerItem(const EngineContext& context, size_t index) {
  // Only the first item can be the uninstaller, and only when an uninstaller name is set.
  return index == 0 && !UninstallerName(context.settings).empty();
}

bool IsPatch(const EngineContext& context) { return IsPatchInstall(context); }

namespace {

// A file the failed copy itself left behind is torn: it goes. A file that
// was there before the copy is never touched here.
void DiscardTornCopy(EngineContext& context, const Text& target) {
  if (!context.files.FileExistsU(target)) return;
  // Attributes are cleared first so a read-only torn file can still be deleted.
  context.files.SetAttrU(target, 0);
  context.files.Kill(target);
}

}  // namespace

bool TryCopyItemFile(ItemRun& run, const Text& source, const Text& target) {
  EngineContext& context = run.context;
  // Before the copy, not after it: a Cancel handled in the pump then finds
  // every copied file already recorded, so the rollback removes them all.
  PumpBetweenFiles(context);
  fileio::CopyOptions options;
  options.verify = true;
  // CdFlag clears the copied file's attributes; otherwise the item's Attributes apply.
  options.clear_attributes = context.settings.CdFlag;
  options.attributes = run.item.Attributes;
  // A negative threshold is clamped: -5 becomes 0.
  options.move_threshold = static_cast<uint64_t>(std::max<int64_t>(0, context.settings.MoveThreshold));
  bool copied = context.files.BestFileCopy(source, target, options);
  // A program Setup wrote itself must arrive exactly as written.
  if (copied && IsRunProgram(context, source) && !MatchesWrittenProgram(context, source, target)) {
    Log(context, u" - ERROR: The copied file differs from the one Setup wrote.");
    copied = false;
  }
  if (!copied) Log(context, u" - Warning: File was not copied successfully.");
  return copied;
}

bool CopyItemFile(ItemRun& run, const Text& source, const Text& target, bool may_exist) {
  EngineContext& context = run.context;
  // Tested before the copy, so the put-back knows whether a file at the target afterwards can only
  // be this copy.
  const bool existed = may_exist && context.files.FileExistsU(target);
  // Journaled before copying, so an interrupted run still finds the new file to remove.
  if (!existed) JournalLine(context, journal::kNewFile, target);
  const std::function<void()> restore_original = std::move(run.restore_original);
  // Taken out of the run and cleared, so the restore runs at most once and no later copy finds it.
  run.restore_original = nullptr;
  const PutBackOnError put_back(run, [&] {
    if (!existed) DiscardTornCopy(context, target);
    if (restore_original) restore_original();
  });
  return Guarded(run, [&] {
    // A FileError from the copy is caught here so it ends in the same error as a false return.
    try {
      if (TryCopyItemFile(run, source, target)) return;
    } catch (const FileError&) {
      // A copy whose size does not match is as failed as one never made.
      Log(context, u" - Warning: File was not copied successfully.");
    }
    Log(context, u" - ERROR: The file could not be copied - it is not installed.");
    RaiseError(kGeneralFileError, u"The file " + target + u" could not be copied.");
  });
}

bool BackUpOriginal(ItemRun& run, const std::function<Text()>& backup) {
  return Guarded(run, [&] {
    // An empty backup path is the failure case.
    if (!backup().empty()) return;
    Log(run.context, u" - ERROR: The original file could not be backed up - it is left as it is.");
    RaiseError(kGeneralFileError, u"The original file could not be backed up.");
  });
}

void CreateTargetFolder(ItemRun& run, const Text& folder, const Text& source_folder) {
  EngineContext& context = run.context;
  Log(context, u" - Creating target folder: " + folder);
  CreateFolderOptions options;
  options.item_number = static_cast<int>(run.number);
  // Attributes come from the source folder only when CdFlag is off; failing to read them is
  // handled like any item error.
  options.set_attributes = !context.settings.CdFlag;
  if (options.set_attributes) {
    Guarded(run, [&] { options.attributes = context.files.GetAttr(source_folder); });
  }
  Guarded(run, [&] {
    FileError failure(0, {}, {});
    // CreateFolder fills failure; it is kept before error 255 is raised.
    if (CreateFolder(context, folder, options, &failure)) return;
    run.folder_failure = failure;
    RaiseError(255, u"The folder could not be created.");
  });
}

void RegisterFontLogged(ItemRun& run, const Text& target, bool single_file) {
  const int result = InstallFontAdmin(run.context, target, text::LastComponentOf(target));
  // A positive result is success; kFontAlreadyInstalled means nothing was attempted; any other
  // value is a failure.
  if (result > 0) {
    Log(run.context, single_file ? u" - Font was seemingly successfully added/registered."
                                 : u" - Font was seemingly successfully added.");
  } else if (result == kFontAlreadyInstalled) {
    Log(run.context, u" - Note: Font was already seemingly installed in the system font table, so "
                     u"install was not attempted.");
  } else {
    Log(run.context, single_file ? u" - Warning: Font was seemingly NOT added/registered."
                                 : u" - Warning: Font was seemingly NOT added.");
  }
}

void ApplyPatchAttributes(ItemRun& run, const Text& target, uint32_t kept) {
  EngineContext& context = run.context;
  Log(context, u" - Since this is a patch install, we're going to set the file attributes to "
               u"match the overwritten file");
  // With negative Attributes only the log line is written and the overwritten file's attributes
  // are not restored.
  if (run.item.Attributes < 0) return;
  Log(context, u" - File attributes to set: " + text::FromUInt(kept));
  context.files.SetAttrU(target, kept);
  // Starting at kInvalid makes a failed read log "Attributes NOT set".
  uint32_t now = attr::kInvalid;
  Guarded(run, [&] { now = context.files.GetAttr(target); });
  Log(context, now != kept ? u" - Attributes NOT set" : u" - Attributes set");
}

bool RemoveForOverwrite(ItemRun& run, const Text& source, const Text& target, uint32_t& kept,
                        bool log_attributes) {
  EngineContext& context = run.context;
  // Counted before the backup, so an overwrite whose backup fails is still counted.
  ++run.phase.overwrite_count;
  Log(context, u" - Change original file attribute to normal");
  Guarded(run, [&] { kept = context.files.GetAttr(target); });
  if (log_attributes) Log(context, u" - Original file attributes: " + text::FromUInt(kept));
  context.files.SetAttrU(target, 0);
  Text backup;
  {
    // If the backup fails, the put-back gives the original its kept attributes again.
    const PutBackOnError put_back(run, [&] { context.files.SetAttrU(target, kept); });
    if (!BackUpOriginal(run, [&] { return backup = BackupOverwrittenFile(context, target); })) {
      return false;
    }
  }
  Log(context, u" - Remove original file");
  // DeleteReplacedFile sets the in-use markers; false means its failure was ignored and the
  // original stays.
  if (!DeleteReplacedFile(run, source, target, false)) return false;
  // The next CopyItemFile takes this restore: if that copy fails, the backup is copied back over
  // the target.
  run.restore_original = [&context, backup, target] {
    fileio::CopyOptions plain_copy;
    context.files.BestFileCopy(backup, target, plain_copy);
  };
  return true;
}

}  // namespace kvx::install::file_phase
