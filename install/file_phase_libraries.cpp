// System files and DLL/OCX files: the version rule that decides whether an
// existing file is replaced, self-registration and shared-DLL counting.
#include "install/backups.h"
#include "install/file_phase_internal.h"
#include "install/file_versions.h"
#include "install/install_journal.h"
#include "install/installed_entries.h"
#include "install/self_registration.h"
#include "install/shared_dll_count.h"
#include "core/run_end.h"

namespace kvx::install::file_phase {
namespace {

bool SysFileDiagnostics(const EngineContext& context) {
  return context.settings.SysFileDiagnostics ||
         text::ContainsNoCase(context.settings.INSTDIAG, u"SYSFILE");
}

// The version text of the file, logged; false when it cannot be read (and
// the diagnostics do not ask to go on regardless).
bool ReadVersionLogged(ItemRun& run, const Text& path, bool source, Wording wording,
                       Text& version_text) {
  EngineContext& context = run.context;
  FileVersion version;
  const bool read = ReadFileVersion(context.platform.shell, path, version);
  version_text = VersionText(version);
  if (read || SysFileDiagnostics(context)) {
    Log(context, (source ? u" - Source version: " : u" - Target version: ") + version_text);
    return true;
  }
  const bool system = wording == Wording::kSystem;
  if (source) {
    Log(context, system ? u" - Cannot get version info for the source file...file NOT copied!!!"
                        : u" Error: Could not get source file version info");
  } else {
    Log(context, system ? u" - Cannot get version info for the target file...file NOT copied!!!"
                        : u" Error: Could not get target file version info");
  }
  return false;
}

// Counted, and entered, only outside the program folder.
void CountExisting(ItemRun& run, const Text& target) {
  if (IsLibrary(target) && !InProgramFolder(run.context, target)) {
    CountReference(run, target, true);
  }
}

void KeepExisting(ItemRun& run, const Text& target) {
  EngineContext& context = run.context;
  if (!run.no_reg && context.settings.ALWAYSREGISTER) {
    Log(context, u" - Attempt to register existing file just in case it is not currently "
                 u"registered");
    RegisterLogged(run, target);
  }
  CountExisting(run, target);
}

bool Unregister(ItemRun& run, const Text& target) {
  if (run.no_reg) {
    Log(run.context, u" - Skipping Unregister of existing file since Registration Mode is not "
                     u"enabled");
    return false;
  }
  if (run.is_64bit) {
    Log(run.context, u" - Unregister existing file (64-bit)");
    return SelfUnregister64(run.context, target);
  }
  Log(run.context, u" - Unregister existing file (32-bit)");
  return SelfUnregister32(run.context, target);
}

// Registering the new file failed although the old one was registered: the
// old file comes back from its backup and is registered again.
void RestoreRegisteredOriginal(ItemRun& run, const Text& target, uint32_t kept, bool system) {
  EngineContext& context = run.context;
  Log(context, u" - Registration failed but the original file WAS originally registered - there "
               u"is a problem so we'll try to restore the original file from the backup");
  Log(context, u" - Set the target file attribute to normal");
  context.files.SetAttrU(target, 0);
  Log(context, u" - Delete the target file");
  Guarded(run, [&] { context.files.Kill(target); });
  RestoreSystemFile(context, target);
  Log(context, u" - Set the file attributes back to the original attributes");
  context.files.SetAttrU(target, kept);
  Log(context, u" - Try to register the restored file");
  if (RegisterLogged(run, target)) return;
  Log(context, u" - Registration failed again - this means that the file which was originally "
               u"registered on the system is no longer registered...this isn't good");
  Log(context, system ? u" - Original file may be corrupt. Display message to user and then "
                        u"continue installation"
                      : u" - Original file may be corrupt. Display message to user (if "
                        u"non-silent mode) and then continue installation");
  if (context.settings.RunMode != RunMode::kInteractive) return;
  ShowMessage(
      context, system ? u"ERROR: A serious problem occurred!  The SYSTEM file: " + target +
                            u" may be corrupted! Installation will now continue!"
                      : u"ERROR: A serious problem occurred!  The file: " + target +
                            u" may be corrupted! Installation will now continue.");
}

void ReplaceOlder(ItemRun& run, const Text& source, const Text& target, Wording wording) {
  EngineContext& context = run.context;
  Log(context, u" - The source version is greater than the one already existing");
  const bool unregistered = Unregister(run, target);
  Log(context, u" - Get existing file attributes");
  uint32_t kept = 0;
  Guarded(run, [&] { kept = context.files.GetAttr(target); });
  Log(context, u" - Set existing file attribute to normal");
  context.files.SetAttrU(target, 0);
  // The original as it was: its attributes, and registered when it had been.
  const auto reinstate = [&run, &context, target, kept, unregistered] {
    context.files.SetAttrU(target, kept);
    if (unregistered) RegisterLogged(run, target);
  };
  {
    const PutBackOnError put_back(run, reinstate);
    if (!BackUpOriginal(run, [&] { return BackupSystemFile(context, target, run.is_64bit); })) {
      return;
    }
  }
  context.platform.ui.PumpMessages();
  Log(context, u" - Delete the existing file");
  DeleteReplacedFile(run, source, target, true);
  Log(context, wording == Wording::kMultiDll
                   ? u" - Copy file: " + source + u"<TO>" + target + u" (DLL/OCX file)"
                   : Text(u" - Copy the source file to target"));
  // A copy that fails brings the original back at once, registered again
  // when it had been, also when the item's errors are ignored and the
  // install goes on.
  run.restore_original = [&context, target, reinstate] {
    if (RestoreSystemFile(context, target)) reinstate();
  };
  if (!CopyItemFile(run, source, target)) return;
  if (run.item.Attributes >= 0) {
    Log(context, u" - Set the file attributes of the target to match the file that already "
                 u"existed");
    context.files.SetAttrU(target, kept);
  }
  CountExisting(run, target);
  if (!RegisterLogged(run, target) && unregistered) {
    RestoreRegisteredOriginal(run, target, kept, wording == Wording::kSystem);
  }
  Log(context, u" - Done processing this file");
}

}  // namespace

void ApplyVersionRule(ItemRun& run, const Text& source, const Text& target, Wording wording) {
  EngineContext& context = run.context;
  Text source_version, target_version;
  Log(context, u" - Getting source file version info");
  if (!ReadVersionLogged(run, source, true, wording, source_version)) return;
  Log(context, u" - Getting file version info on already existing file");
  if (!ReadVersionLogged(run, target, false, wording, target_version)) return;
  int16_t result = CompareVersions(context, source_version, target_version, false);
  if (SysFileDiagnostics(context)) result = kSourceNewer;
  if (result == kSourceNewer) return ReplaceOlder(run, source, target, wording);
  Log(context, result == kSameVersion
                   ? u" - The file versions are the same so don't copy"
                   : u" - The source is older than the already existing file - don't copy");
  KeepExisting(run, target);
}

bool RegisterLogged(ItemRun& run, const Text& path) {
  EngineContext& context = run.context;
  if (run.no_reg) {
    Log(context, u" - Skipping registration of file since Registration Mode is not enabled");
    return false;
  }
  bool registered = false;
  if (run.is_64bit) {
    Log(context, u" - Register the file (64-bit)");
    registered = SelfRegister64(context, path);
  } else {
    Log(context, u" - Register the file (32-bit)");
    registered = SelfRegister32(context, path);
  }
  Log(context, registered ? u" - File registration succeeded"
                          : u" - File registration failed (the file may not be self-registration "
                            u"capable in which case this is OK)");
  return registered;
}

// On 64-bit Windows the 32-bit process sees the system folder as the 32-bit
// one unless redirection is off; the count names the folder really written.
Text CountedPath(const EngineContext& context, const Text& path) {
  const Text& system = context.folders.SystemFolder;
  if (!context.system.Is64BitWindows || context.system.RedirectionOff || system.empty() ||
      context.folders.SysWow64Folder.empty() || !text::StartsWithNoCase(path, system + u"\\")) {
    return path;
  }
  return context.folders.SysWow64Folder + path.substr(system.size());
}

void CountReference(ItemRun& run, const Text& path, bool existed_before) {
  EngineContext& context = run.context;
  Log(context, u" - Creating/Modifying DLL reference counter");
  const int result = UpdateSharedDllCount(context, CountedPath(context, path), run.is_64bit,
                                          kAddReference, existed_before);
  if (result != kCountWritten) {
    Log(context, u" - Failure in creating/modifying DLL reference counter");
    // A file this install put there is still its own to remove: without a
    // count, the rollback and the uninstaller find none and remove it. A file
    // that was there before stays out of the list, so it is never removed.
    if (!existed_before) AddLibraryEntry(run, path);
    return;
  }
  Log(context, u" - Success in creating/modifying DLL reference counter");
  AddLibraryEntry(run, path);
}

void AddLibraryEntry(ItemRun& run, const Text& path) {
  auto& installed = run.context.records.InstalledFiles;
  installed.push_back(InstalledLibraryEntry(path, run.is_64bit, run.no_reg));
  // The count it took must be given back if the run never completes.
  JournalLine(run.context, journal::kInstalledLibrary, installed.back());
}

bool LibraryNoReg(const ItemRun& run, const Text& target) {
  const int16_t mode = run.item.RegisterMode;
  if (!InProgramFolder(run.context, target)) return mode == 1;
  return mode != 2 && mode != 3 && mode != 4;
}

void RecordNewLibrary(ItemRun& run, const Text& target) {
  if (InProgramFolder(run.context, target)) {
    AddLibraryEntry(run, target);
  } else {
    CountReference(run, target, false);
  }
  RegisterLogged(run, target);
}

}  // namespace kvx::install::file_phase
