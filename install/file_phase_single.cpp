// Single-file items: DLL/OCX files outside the system folder and every other
// file, with the overwrite rules of patches and the program folder.
#include "install/file_phase_internal.h"

namespace kvx::install::file_phase {
namespace {

// no_reg is worked out before either path. An existing target goes to the version rule with DLL
// wording; otherwise the file is copied and then recorded as a new library.
void ProcessSingleLibrary(ItemRun& run, const Text& source) {
  EngineContext& context = run.context;
  const Text& target = run.target;
  Log(context, u" - File is a DLL/OCX that's not going to system folder");
  run.no_reg = LibraryNoReg(run, target);
  if (context.files.FileExistsU(target)) {
    Log(context, u" - File already exists");
    return ApplyVersionRule(run, source, target, Wording::kDll);
  }
  Log(context, u" - File does not already exist");
  Log(context, u" - Copying file");
  // A failed copy ends the item without recording anything.
  if (!CopyItemFile(run, source, target)) return;
  Log(context, u" - File copied successfully");
  RecordNewLibrary(run, target);
  Log(context, u" - Done processing this file");
}

// Overwriting starts on for patches or when Overwrite is 1. For an existing target in the program
// folder, the phase-wide overwrite_allowed replaces both, so a patch with overwriting refused
// there keeps the old file.
void ProcessOrdinaryFile(ItemRun& run, const Text& source) {
  EngineContext& context = run.context;
  const Text& target = run.target;
  const bool patch = IsPatch(context);
  bool overwrite = patch || run.item.Overwrite == 1;
  bool exists = context.files.FileExistsU(target);
  if (exists && InProgramFolder(context, target)) overwrite = run.phase.overwrite_allowed;
  // Filled by RemoveForOverwrite and applied again after a patch copy.
  uint32_t kept = 0;
  const bool overwriting = exists && overwrite;
  if (overwriting) {
    Log(context, u" - The file already exists but this is either a patch install or overwriting "
                 u"has otherwise been enabled or allowed");
    if (!RemoveForOverwrite(run, source, target, kept, true)) return;
    exists = false;
  }
  if (exists) {
    Log(context, u" - File already exists. Overwrite mode is not enabled or was disallowed, so "
                 u"this file will not be overwritten. This may possibly lead to unpredictable "
                 u"results for the user.");
    return;
  }
  Log(context, u" - Copying file");
  if (!CopyItemFile(run, source, target)) return;
  Log(context, u" - File copied successfully");
  // The target is recorded as installed only after the copy succeeds.
  context.records.InstalledFiles.push_back(target);
  if (run.font_mode) RegisterFontLogged(run, target, true);
  // Only a patch that overwrote a file restores the kept attributes.
  if (overwriting && patch) ApplyPatchAttributes(run, target, kept);
}

}  // namespace

void ProcessSingleFile(ItemRun& run, const Text& source) {
  // run.number counts from 1, while IsUninstallerItem takes an index from 0.
  if (IsUninstallerItem(run.context, run.number - 1)) return ProcessUninstaller(run, source);
  if (IsLibrary(run.target)) return ProcessSingleLibrary(run, source);
  ProcessOrdinaryFile(run, source);
}

}  // namespace kvx::install::file_phase
