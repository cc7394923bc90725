// Shared pieces of the file phase: the run-wide and per-item working state,
// the item error handling and the small path rules every branch uses.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/engine_context.h"
#include "fileio/file_layer.h"

namespace kvx::install::file_phase {

using text::Text;
using text::TextView;

// Working state of one run of the phase.
struct PhaseState {
  bool overwrite_allowed = false;     // ProgramFolderOverwriteAllowed
  bool redirection_switched = false;  // a system file left redirection off the run's setting
  bool stop_loop = false;             // a file refused the folder: no further item
  int overwrite_count = 0;
  int in_use_count = 0;
};

// Working state of one install item.
struct ItemRun {
  ItemRun(EngineContext& context, PhaseState& phase, const definition::InstallItem& item,
          size_t number)
      : context(context), phase(phase), item(item), number(number), target(item.target_path) {}

  EngineContext& context;
  PhaseState& phase;
  const definition::InstallItem& item;
  size_t number = 0;  // 1-based
  Text target;        // system-folder tags replaced once known
  bool is_64bit = false;
  bool font_mode = false;
  bool no_reg = false;  // registration tag <NOREG>
  bool impersonation_started = false;
  Text created_target_folder;  // the target folder when this item created it
  // The in-use markers: a delete of the file being replaced is under way.
  bool in_use = false;
  bool in_use_library = false;  // a system file or a DLL/OCX replaced by the version rule
  Text current_source, current_target;
  // Kept number and description of a failed folder creation, reported instead.
  std::optional<FileError> folder_failure;
  // Undoes a half-done change once its failed statement is given up, before
  // the item's error mode ignores the error or ends setup.
  std::function<void()> put_back;
  // Brings back the original the current file replaced, from its backup.
  std::function<void()> restore_original;
};

// Sets the item's put_back for the statements of one scope.
class PutBackOnError {
 public:
  PutBackOnError(ItemRun& run, std::function<void()> put_back) : run_(run) {
    run_.put_back = std::move(put_back);
  }
  ~PutBackOnError() { run_.put_back = nullptr; }
  PutBackOnError(const PutBackOnError&) = delete;
  PutBackOnError& operator=(const PutBackOnError&) = delete;

 private:
  ItemRun& run_;
};

// Leaves the current file: it was handed to the restart processing.
struct FileHandedOver {};

// Time stamp + line; a line of the system's log texts starts with " - ".
void Log(EngineContext& context, TextView line);
void LogBlank(EngineContext& context);

// --- item error handling (file_phase_errors.cpp) ---
enum class OnError { kItemMode, kAlwaysFatal };

// Runs after a statement raised: the impersonation retry, the in-use hand-off
// (throws FileHandedOver), and then false when the item ignores errors.
// Fatal errors end setup here.
bool HandleItemError(ItemRun& run, const FileError& error, const std::function<void()>& retry,
                     OnError mode);

// Runs one statement under the item's error handling. True when it
// succeeded (perhaps on retry); false when its error was ignored.
template <typename Statement>
bool Guarded(ItemRun& run, Statement statement, OnError mode = OnError::kItemMode) {
  try {
    statement();
    return true;
  } catch (const FileError& error) {
    return HandleItemError(run, error, std::function<void()>(statement), mode);
  }
}

// Guarded delete of a file being replaced, with the in-use markers set.
bool DeleteReplacedFile(ItemRun& run, const Text& source, const Text& target, bool library);

[[noreturn]] void RaiseError(int32_t number, TextView description);

// --- paths and shared steps (file_phase_paths.cpp) ---
bool IsLibrary(TextView path);   // .DLL or .OCX
bool InProgramFolder(const EngineContext& context, TextView path);
bool IsSystemTarget(const EngineContext& context, TextView target);
bool IsPattern(TextView file_part);  // "*." somewhere in it
bool IsUninstallerItem(const EngineContext& context, size_t index);
bool IsPatch(const EngineContext& context);

// BestFileCopy with the phase's options; the warning line on failure. A copy
// whose size does not match raises.
bool TryCopyItemFile(ItemRun& run, const Text& source, const Text& target);
// The same as an item's statement. A failed copy is an error of the
// item: the warning and error lines, a torn copy removed, the replaced
// original brought back, then the item's error mode; false when ignored.
// may_exist is false for a target in a folder this item has just created,
// which spares asking the file system about a file that cannot be there.
bool CopyItemFile(ItemRun& run, const Text& source, const Text& target, bool may_exist = true);
// A failed backup is an error of the item; false when ignored. The original
// is then left as it is.
bool BackUpOriginal(ItemRun& run, const std::function<Text()>& backup);
// 9b's folder creation; raises error 255 (with the kept error) on failure.
void CreateTargetFolder(ItemRun& run, const Text& folder, const Text& source_folder);
void RegisterFontLogged(ItemRun& run, const Text& target, bool single_file);
// The attribute rule after a patch overwrote a file.
void ApplyPatchAttributes(ItemRun& run, const Text& target, uint32_t kept);
// Attributes kept, set to normal, overwrite backup, delete; false when the
// backup or the delete failed and the error was ignored (the original stays).
bool RemoveForOverwrite(ItemRun& run, const Text& source, const Text& target, uint32_t& kept,
                        bool log_attributes);

// --- redirection (file_phase_redirection.cpp) ---
enum class SwitchBackWording { kItemStart, kPhaseEnd };
void SwitchRedirectionBack(ItemRun& run, SwitchBackWording wording);
// The system-folder tags: false when the item is skipped.
bool ResolveSystemFolderTag(ItemRun& run);

// --- libraries (file_phase_libraries.cpp) ---
enum class Wording { kSystem, kDll, kMultiDll };
void ApplyVersionRule(ItemRun& run, const Text& source, const Text& target, Wording wording);
bool RegisterLogged(ItemRun& run, const Text& path);
// Reference count with the installed-files entry on success.
void CountReference(ItemRun& run, const Text& path, bool existed_before);
void AddLibraryEntry(ItemRun& run, const Text& path);
// Tag of a DLL or OCX outside the system folder.
bool LibraryNoReg(const ItemRun& run, const Text& target);
// Count (outside the program folder) or entry only (inside), then registration.
void RecordNewLibrary(ItemRun& run, const Text& target);

// --- items (file_phase_item.cpp, file_phase_single.cpp, file_phase_multi.cpp) ---
void ProcessItem(ItemRun& run);
void ProcessSystemFile(ItemRun& run, const Text& source);
void ProcessSingleFile(ItemRun& run, const Text& source);
void ProcessUninstaller(ItemRun& run, const Text& source);
void ProcessMultiFile(ItemRun& run, const Text& source);

// --- overwrite permission and the refusal (file_phase_permission.cpp) ---
bool ProgramFolderOverwriteAllowed(EngineContext& context);
// False (and the refusal reported) when an existing target may not be replaced.
bool CheckSingleFileTargets(EngineContext& context);
void ReportFolderRefused(EngineContext& context);
// Marks of the at most 11 progress steps, one per item.
std::vector<bool> ProgressPlan(size_t item_count);

// Hands a file whose delete failed to the restart processing: counted,
// logged, and an ordinary file entered in the installed-files list. True when
// the file was taken over.
bool HandToInUseProcess(ItemRun& run);

}  // namespace kvx::install::file_phase
