// Multi-file items: every file matching the source pattern, in the source
// folder alone or in every folder below it.
#include "install/file_phase_copies_ahead.h"
#include "install/file_phase_internal.h"
#include "core/path_parts.h"
#include "core/run_end.h"

namespace kvx::install::file_phase {
namespace {

// The limit quoted in the critical error message below.
constexpr size_t kMaxRecursiveFolders = 30000;

struct MultiItem {
  Text source_folder;
  Text pattern;
  Text target_folder;
  bool recursive = false;
};

MultiItem Describe(ItemRun& run, const Text& source) {
  MultiItem multi;
  Text pattern = text::LastComponentOf(source);
  constexpr TextView kRecursive = u"<RECURSIVE>";
  // The tag is stripped without regard to case: "C:\Src\*.txt<RECURSIVE>" gives pattern "*.txt",
  // folder "C:\Src", recursive true.
  if (text::EndsWithNoCase(pattern, kRecursive)) {
    pattern.resize(pattern.size() - kRecursive.size());
    multi.recursive = true;
  }
  multi.source_folder = text::FolderOf(source);
  multi.pattern = pattern;
  // The target may name a pattern (its folder is used) or the folder itself; trailing backslashes
  // are trimmed so joins add exactly one.
  multi.target_folder = IsPattern(text::LastComponentOf(run.target)) ? text::FolderOf(run.target) : run.target;
  while (!multi.target_folder.empty() && multi.target_folder.back() == u'\\') {
    multi.target_folder.pop_back();
  }
  return multi;
}

// The source folder first, then (recursively) every folder below it.
std::vector<Text> SourceFolders(ItemRun& run, const MultiItem& multi) {
  std::vector<Text> folders{multi.source_folder};
  if (!multi.recursive) return folders;
  EngineContext& context = run.context;
  Log(context, u" - Looking for subfolders for recursive copy");
  fileio::FindOptions options;
  options.kind = fileio::FindKind::kFolders;
  options.recurse = true;
  context.files.FindFiles(multi.source_folder, options);
  const std::vector<Text>& found = context.files.FoundFolders();
  // The source folder counts too, so 30000 found folders already exceed the limit; after the
  // message the full list is still copied.
  if (found.size() + 1 > kMaxRecursiveFolders) {
    context.platform.ui.MessageBox(u"CRITICAL ERROR: More than 30,000 subfolders were found in " +
                                       multi.source_folder +
                                       u". This is more than KVX Setup can handle.",
                                   u"Error", platform::message_box::kOk);
  }
  folders.insert(folders.end(), found.begin(), found.end());
  // Cleared only after the found folders are copied into the list, since found refers to the file
  // layer's own results.
  context.files.ClearFound();
  Log(context, u" - End looking for subfolders for recursive copy");
  return folders;
}

// may_exist is false for files going into a folder this item has just
// created: none of them can exist, and testing each costs a folder scan.
void CopyLibrary(ItemRun& run, const Text& source, const Text& target, bool may_exist) {
  EngineContext& context = run.context;
  // Outside the program folder only mode 1 turns registration off; inside it, registration is off
  // unless the mode is 2, 3 or 4.
  run.no_reg = LibraryNoReg(run, target);
  if (may_exist && context.files.FileExistsU(target)) {
    Log(context, u" - File " + source + u" is a DLL/OCX that's not going to system folder and it "
                                        u"already exists in the target");
    return ApplyVersionRule(run, source, target, Wording::kMultiDll);
  }
  Log(context, u" - Copy file: " + source + u"<TO>" + target + u" (DLL/OCX file)");
  if (!CopyItemFile(run, source, target, may_exist)) return;
  RecordNewLibrary(run, target);
}

void CopyPatchFile(ItemRun& run, const Text& source, const Text& target, bool may_exist) {
  EngineContext& context = run.context;
  uint32_t kept = 0;
  // Only an existing file is overwritten; its kept attributes go back onto the copy once it
  // succeeds.
  const bool overwriting = may_exist && context.files.FileExistsU(target);
  if (overwriting) {
    Log(context, u" - This is a patch install and file already exists - we're gonna overwrite it.");
    // False means the backup or delete failed and the error was ignored: the original stays and
    // nothing is copied.
    if (!RemoveForOverwrite(run, source, target, kept, false)) return;
  }
  Log(context, u" - Patch Copy file: " + source + u"<TO>" + target);
  if (!CopyItemFile(run, source, target, may_exist)) return;
  context.records.InstalledFiles.push_back(target);
  if (overwriting) ApplyPatchAttributes(run, target, kept);
}

// False when the existing file stays (its backup or delete failed included).
bool MakeRoomFor(ItemRun& run, const Text& source, const Text& target) {
  EngineContext& context = run.context;
  const bool in_program = InProgramFolder(context, target);
  // The refusal sets stop_loop, which ends both the file loop and the folder loop of this item.
  if (in_program && !run.phase.overwrite_allowed) {
    Log(context, u" - File: " + target + u" already exists in program folder and overwriting was "
                                         u"disallowed - we're going to abort and bring up message.");
    context.settings.FileCopyAborted = true;
    run.phase.stop_loop = true;
    return false;
  }
  // Outside the program folder only the item's Overwrite 1 replaces a file; with any other value
  // the existing file is kept.
  if ((in_program && run.phase.overwrite_allowed) || run.item.Overwrite == 1) {
    Log(context, u" - File: " + target + u" already exists in the folder. Since overwrite mode is "
                                         u"enabled or automatically allowed, we will overwrite the "
                                         u"existing file.");
    uint32_t kept = 0;
    return RemoveForOverwrite(run, source, target, kept, false);
  }
  Log(context, u" - File: " + target + u" already exists in the folder. Overwrite mode is not "
                                       u"enabled, so this file will not be overwritten. This may "
                                       u"possibly lead to unpredictable results for the user.");
  return false;
}

void CopyOrdinaryFile(ItemRun& run, const Text& source, const Text& target, bool may_exist) {
  EngineContext& context = run.context;
  // MakeRoomFor runs only for an existing target; its false return leaves that file alone and
  // skips the copy.
  if (may_exist && context.files.FileExistsU(target) && !MakeRoomFor(run, source, target)) return;
  LogOrdinaryCopy(run, source, target);
  CopyLoggedOrdinaryFile(run, source, target, may_exist);
}

void CopyOneFile(ItemRun& run, const Text& source, const Text& target, bool may_exist) {
  EngineContext& context = run.context;
  // Libraries are tested first, so a DLL in a patch install follows the version rule rather than
  // the patch overwrite.
  if (IsLibrary(source)) return CopyLibrary(run, source, target, may_exist);
  // The setup's own log file, when it matches the pattern, is never copied.
  if (text::EqualsNoCase(source, context.log.path())) return;
  if (IsPatch(context)) return CopyPatchFile(run, source, target, may_exist);
  CopyOrdinaryFile(run, source, target, may_exist);
}

void CopyFolderFiles(ItemRun& run, const MultiItem& multi, const Text& folder) {
  EngineContext& context = run.context;
  // The target keeps the source's relative path: folder "C:\Src\a\b" under source "C:\Src" with
  // target "D:\Dst" gives "D:\Dst\a\b".
  const Text target_folder = multi.target_folder + folder.substr(multi.source_folder.size());
  const bool created_before = text::EqualsNoCase(target_folder, run.created_target_folder);
  // A folder this item created earlier is treated as new without being created again; may_exist is
  // then false for all its files.
  const bool new_folder = created_before || !context.files.FolderExistsU(target_folder);
  if (new_folder && !created_before) CreateTargetFolder(run, target_folder, folder);
  fileio::FindOptions options;
  options.patterns = multi.pattern;
  options.kind = fileio::FindKind::kFiles;
  context.files.FindFiles(folder, options);
  // A copy of the list is taken before the found results are cleared.
  const std::vector<Text> files = context.files.FoundFiles();
  context.files.ClearFound();
  CopiesAhead ahead(run);
  for (const Text& source : files) {
    const Text target = target_folder + u"\\" + text::LastComponentOf(source);
    if (ahead.Takes(source, !new_folder)) {
      ahead.Add(source, target);
    } else {
      // A file the batch does not take first flushes every queued copy, so earlier files are done
      // before this one.
      ahead.ApplyAll();
      // Flushing may have hit a refused overwrite, which stops the item before this file.
      if (run.phase.stop_loop) return;
      try {
        // FileHandedOver comes from the error handling when a file in use was passed to the
        // restart processing.
        CopyOneFile(run, source, target, !new_folder);
      } catch (const FileHandedOver&) {
        // Taken over by the restart processing; the next file goes on.
      }
    }
    if (run.phase.stop_loop) return;
  }
  // Copies still queued after the last file are done here.
  ahead.ApplyAll();
}

}  // namespace

void ProcessMultiFile(ItemRun& run, const Text& source) {
  EngineContext& context = run.context;
  const MultiItem multi = Describe(run, source);
  Log(context, multi.recursive ? u" - Multiple files detected to be copied RECURSIVELY"
                               : u" - Multiple files detected to be copied (non-recursive)");
  // A missing source folder gives an empty list: the item logs the skip and copies nothing.
  const std::vector<Text> folders = context.files.FolderExistsU(multi.source_folder)
                                        ? SourceFolders(run, multi)
                                        : std::vector<Text>();
  Log(context, u" - Go through each file and copy one by one");
  if (folders.empty()) Log(context, u" - No folders found - skipping");
  for (const Text& folder : folders) {
    CopyFolderFiles(run, multi, folder);
    if (run.phase.stop_loop) break;
  }
  // The item's target becomes the pattern under the target folder, e.g. "D:\Dst\*.txt".
  run.target = multi.target_folder + u"\\" + multi.pattern;
}

}  // namespace kvx::install::file_phase
