// The install sequence's conflicting-process phase: which running programs
// hold files the install replaces, the user's permission to close them, and
// closing them, through the Restart Manager first and by termination after.
#include <algorithm>

#include "core/path_parts.h"
#include "core/run_end.h"
#include "install/conflicting_processes.h"
#include "install/install_sequence_internal.h"
#include "install/progress.h"
#include "install/pump_for.h"
#include "ui/close_process_controller.h"

namespace kvx::install {
namespace {

constexpr size_t kRmBatchSize = 1000;
constexpr uint32_t kRmSettleMs = 300;

constexpr char16_t kNotEndedMessage[] =
    u"One or more of the processes that needed to be closed for install to be successful, "
    u"couldn't be ended. It is recommended that you manually close all of your "
    u"non-Setup-related open programs before clicking OK.";
constexpr char16_t kNotEndedReason[] =
    u"One or more of your open processes needed to be closed for install to be successful, but "
    u"couldn't be automatically ended.";
constexpr char16_t kDeclinedUpgradeMessage[] =
    u"Because of the nature of this upgrade, since you chose not to end the interferring "
    u"processes, the upgrade cannot continue.  You should manually close all open programs and "
    u"then try again.";

bool IsPatchRun(const EngineContext& context) {
  return context.settings.RunTimeType == u"Patch";
}

bool IsOldStyle64(const SystemFacts& system) {
  return system.Is64BitWindows && system.OsMajor == 5 && (system.OsMinor == 1 || system.OsMinor == 2);
}

bool LiesIn(TextView path, TextView folder) {
  return !folder.empty() && text::StartsWith(text::ToUpper(path), text::ToUpper(folder) + u"\\");
}

class ConflictCheck {
 public:
  explicit ConflictCheck(EngineContext& context)
      : context_(context), log_(context.log), settings_(context.settings) {}

  void Run();

 private:
  void ListProcesses();
  void AddToBatch(const Text& file);
  void RegisterBatch();
  void CheckItem(Text source, Text target, bool all_adjustments);
  void CheckCandidate(const Text& candidate, bool must_exist);
  void CheckNamedProgram();
  void CheckProgramFolder();
  void CheckOldFolder();
  void CheckExecutablesUnder(const Text& folder, bool marks_program_folder);
  void ReportAdded(size_t before, bool marks_program_folder);
  void AskRestartManager();
  bool HoldsEngineFiles() const;
  void CloseProcesses();
  void CloseAfterYes();
  void Wait(uint32_t milliseconds);
  void LogProcessList(TextView begin, TextView end);
  void FailureOutcome();
  void StopUsingRm() {
    use_rm_ = false;
    EndRmSession(context_, check_);
  }
  Text AdjustTarget(Text target, bool all_adjustments) const;

  EngineContext& context_;
  log::InstallLog& log_;
  SetupSettings& settings_;
  ProcessCheck check_;
  std::vector<Text> batch_;
  bool use_rm_ = false;
  bool found_in_program_folder_ = false;
};

void ConflictCheck::LogProcessList(TextView begin, TextView end) {
  log_.LogEvent(begin);
  for (const RunningProcess& process : check_.RunningProcesses) {
    log_.LogEvent(process.image + u"    ProcID:" + text::FromUInt(process.id));
  }
  log_.LogEvent(end);
}

void ConflictCheck::ListProcesses() {
  log_.LogEvent(u"Get the running processes");
  log_.LogEvent(u"ProcessCloseMode is " + text::FromInt(settings_.PROCESSCLOSEMODE));
  if (!ListRunningProcesses(context_, check_, false)) return;
  LogProcessList(u"**BEGIN LISTING RUNNING PROCESSES**", u"**END LISTING RUNNING PROCESSES**");
  log_.LogLine(u"");
}

// Mode 2 leaves programs to termination: their images are not registered.
void ConflictCheck::AddToBatch(const Text& file) {
  if (!use_rm_) return;
  const Text upper = text::ToUpper(file);
  const int mode = settings_.PROCESSCLOSEMODE;
  if (!(mode == 1 || (mode == 2 && !text::Contains(upper, u".EXE")))) return;
  if (text::Contains(upper, u"KVXINTERNETUPDATER.EXE")) return;
  batch_.push_back(file);
  if (batch_.size() < kRmBatchSize) return;
  if (!RegisterRmFiles(context_, check_, batch_)) StopUsingRm();
  batch_.clear();
}

void ConflictCheck::RegisterBatch() {
  if (!use_rm_ || batch_.empty()) return;
  if (!RegisterRmFiles(context_, check_, batch_)) StopUsingRm();
  batch_.clear();
}

// A 32-bit install's system files go to the 32-bit system folder.
Text ConflictCheck::AdjustTarget(Text target, bool all_adjustments) const {
  const Folders& folders = context_.folders;
  const bool windows_64 = context_.system.Is64BitWindows;
  if (windows_64 && !settings_.INSTALLAS64BIT && !folders.SystemFolder.empty()) {
    const size_t at = text::ToUpper(target).find(text::ToUpper(folders.SystemFolder));
    if (at != text::npos) {
      target.replace(at, folders.SystemFolder.size(), folders.SysWow64Folder);
    }
  }
  if (!all_adjustments) return target;
  target = text::ReplaceAll(target, u"<SYSTEMFOLDER32BIT>",
                            windows_64 ? folders.SysWow64Folder : folders.SystemFolder);
  if (windows_64) target = text::ReplaceAll(target, u"<SYSTEMFOLDER64BIT>", folders.SystemFolder);
  return target;
}

void ConflictCheck::CheckCandidate(const Text& candidate, bool from_group) {
  if (from_group && !context_.files.FileExistsU(candidate)) return;
  AddToBatch(candidate);
  if (from_group && !text::Contains(text::ToUpper(candidate), u".EXE")) return;
  if (!FindRunningProcesses(context_, check_, candidate, false)) return;
  ReportConflict(context_, check_, candidate);
  if (LiesIn(candidate, context_.folders.ProgramFolder)) found_in_program_folder_ = true;
}

void ConflictCheck::CheckItem(Text source, Text target, bool all_adjustments) {
  // The uninstaller's item is filled only later, when the uninstaller is prepared.
  if (target.empty()) return;
  target = AdjustTarget(std::move(target), all_adjustments);
  if (!text::Contains(source, u"*.")) return CheckCandidate(target, false);
  const Text target_folder = text::FolderOf(target);
  // Only files that already exist can be running or held: a first install's
  // new folder has none, and its source tree need not be walked for them.
  if (!context_.files.FolderExistsU(target_folder)) return;
  Text source_folder = text::FolderOf(source);
  Text pattern = text::LastComponentOf(source);
  fileio::FindOptions options;
  options.kind = fileio::FindKind::kFiles;
  const size_t recursive = text::ToUpper(pattern).find(u"<RECURSIVE>");
  if (recursive != text::npos) {
    pattern = pattern.substr(0, recursive);
    options.recurse = true;
  }
  options.patterns = pattern;
  context_.files.FindFiles(source_folder, options);
  // Checking a candidate never walks a folder, so the list can be read in place.
  for (const Text& file : context_.files.FoundFiles()) {
    CheckCandidate(target_folder + u"\\" + file.substr(source_folder.size() + 1), true);
  }
  context_.files.ClearFound();
}

void ConflictCheck::CheckNamedProgram() {
  const Text& name = settings_.UPDATECLOSEPROCESS;
  if (name.empty() || !IsPatchRun(context_) || (use_rm_ && !settings_.PROCESSCLOSEALL)) return;
  log_.LogLine(u"");
  log_.LogEvent(u"Now checking for any instances of: " + name);
  const Text wanted = text::ToUpper(name);
  for (const RunningProcess& process : check_.RunningProcesses) {
    // The engine, its parent and other sessions' programs are not offered for closing.
    if (!text::Contains(text::ToUpper(process.image), wanted) || !MayEnd(check_, process)) continue;
    ReportConflict(context_, check_, process.image);
    const bool listed = std::any_of(check_.ProcessesToClose.begin(), check_.ProcessesToClose.end(),
                                    [&](const ProcessToClose& p) { return p.id == process.id; });
    if (!listed) check_.ProcessesToClose.push_back({process.id, process.image});
  }
}

void ConflictCheck::ReportAdded(size_t before, bool marks_program_folder) {
  for (size_t i = before; i < check_.ProcessesToClose.size(); ++i) {
    ReportConflict(context_, check_, check_.ProcessesToClose[i].image);
  }
  if (marks_program_folder && check_.ProcessesToClose.size() > before) {
    found_in_program_folder_ = true;
  }
}

// XP x64 and Server 2003 x64 list executable names only: the folder's
// programs are looked for one by one.
void ConflictCheck::CheckExecutablesUnder(const Text& folder, bool marks_program_folder) {
  if (IsOldStyle64(context_.system)) {
    log_.LogEvent(u"XP x64/2003 x64 special process test code is being used");
    fileio::FindOptions options;
    options.patterns = u"*.*";
    options.recurse = true;
    context_.files.FindFiles(folder, options);
    const std::vector<Text> found = context_.files.FoundFiles();
    context_.files.ClearFound();
    for (const Text& file : found) {
      if (!text::Contains(text::ToUpper(file), u".EXE")) continue;
      if (!FindRunningProcesses(context_, check_, file, false)) continue;
      ReportConflict(context_, check_, file);
      if (marks_program_folder) found_in_program_folder_ = true;
    }
    return;
  }
  const size_t before = check_.ProcessesToClose.size();
  FindRunningProcesses(context_, check_, folder, true);
  ReportAdded(before, marks_program_folder);
}

void ConflictCheck::CheckProgramFolder() {
  if (!settings_.PROCESSCLOSEALL) return;
  log_.LogEvent(u"Check for any running programs in/under the install folder");
  CheckExecutablesUnder(context_.folders.ProgramFolder, true);
}

void ConflictCheck::CheckOldFolder() {
  const bool wanted = (IsPatchRun(context_) && settings_.PROCESSCLOSEALL) ||
                      sequence::IsUpgradeInstall(context_);
  const Text& old_folder = settings_.OldFolder;
  if (!wanted || old_folder.empty() ||
      text::ToUpper(old_folder) == text::ToUpper(context_.folders.ProgramFolder)) {
    return;
  }
  log_.LogEvent(u"Check if any patch/upgrade path files are currently running processes");
  CheckExecutablesUnder(old_folder, false);
  if (IsOldStyle64(context_.system) || !use_rm_) return;
  fileio::FindOptions options;
  options.patterns = u"*.*";
  context_.files.FindFiles(old_folder, options);
  const std::vector<Text> found = context_.files.FoundFiles();
  context_.files.ClearFound();
  for (const Text& file : found) AddToBatch(file);
}

bool ConflictCheck::HoldsEngineFiles() const {
  return std::any_of(check_.rm_applications.begin(), check_.rm_applications.end(),
                     [&](const platform::RmApplication& application) {
                       return application.process_id == check_.own_id ||
                              (check_.parent_id != 0 && application.process_id == check_.parent_id);
                     });
}

void ConflictCheck::AskRestartManager() {
  RegisterBatch();
  if (!use_rm_) return;
  int result = GetRmAffectedList(context_, check_);
  if (result == 1 && HoldsEngineFiles()) {
    // A shutdown would end the engine or the program waiting for it.
    log_.LogEvent(u"RM processing suspended. Will continue with non-RM-process code.");
    return StopUsingRm();
  }
  if (result > 0) LogRmProcesses(context_, check_);
  if (result == 0) {
    log_.LogLine(u"");
    log_.LogEvent(u"Note: No conflicting processes were found via RM.");
  }
  if (result == 2 && !check_.RmRebootReasons.empty()) {
    log_.LogLine(u"");
    log_.LogEvent(
        u"WARNING: It has been determined that one or more of the processes to be closed cannot "
        u"be closed now and might require a reboot. The reasons given for this are as follows: " +
        check_.RmRebootReasons);
    log_.LogEvent(u"RM processing suspended. Will continue with non-RM-process code.");
  }
  if (result == 0 || result == 2) StopUsingRm();
}

// Window messages keep running while the programs end.
void ConflictCheck::Wait(uint32_t milliseconds) { PumpFor(context_, milliseconds, 250); }

void ConflictCheck::FailureOutcome() {
  log_.LogEvent(u"Still failed.  Will alert user to close their programs manually, then continue.");
  log_.LogEvent(
      u"Updated list of running processes is below to help in aiding what processes may still be "
      u"conflicting.");
  LogProcessList(u"**BEGIN UPDATED LIST OF RUNNING PROCESSES**",
                 u"**END UPDATED LIST OF RUNNING PROCESSES**");
  settings_.MessageText = kNotEndedMessage;
  if (settings_.RunMode == RunMode::kVerySilent && IsPatchRun(context_) &&
      settings_.DeclaredType == u"Patch") {
    log::WriteReturnErrorFile(context_, kNotEndedReason, u"");
    log_.CloseInstallLog();
    settings_.ExitCode = ExitCode::kProcessesNotClosed;
    EndSetup(context_);
  }
  // Nobody could answer a box in other very silent runs: the log says it.
  ShowMessageUnlessVerySilent(context_, kNotEndedMessage);
}

void ConflictCheck::CloseAfterYes() {
  log_.LogEvent(u"User wants them to end or this is a silent install, so we'll kill the processes");
  bool rm_succeeded = false;
  if (use_rm_) {
    ProgressStep(context_);
    context_.platform.ui.PumpMessages();
    Wait(kRmSettleMs);
    log_.LogEvent(
        u"Attempting to use RM to gracefully (or forcefully if need be) shutdown conflicting "
        u"processes.");
    context_.platform.ui.PumpMessages();
    rm_succeeded = ShutdownRmProcesses(context_, check_, true) == 1;
    log_.LogEvent(rm_succeeded
                      ? u"RM shutdown of processes succeeded. Will continue with non-RM-process code."
                      : u"WARNING: RM shutdown of processes seemed to partially or fully fail. Will "
                        u"continue with non-RM-process code.");
    EndRmSession(context_, check_);
  }
  if (check_.ProcessesToClose.empty()) return;
  log_.LogEvent(u"Now attempting non-RM-process stop.");
  if (CloseFoundProcesses(context_, check_, false)) {
    log_.LogEvent(u"Processes killed successfully - now continuing");
    context_.platform.ui.PumpMessages();
    Wait(rm_succeeded && settings_.PROCESSCLOSEMODE == 1 ? 3000 : 6000);
    return;
  }
  log_.LogEvent(u"One or more processes couldn't be stopped - trying again");
  log_.LogEvent(u"Trying again.");
  if (CloseFoundProcesses(context_, check_, false)) {
    log_.LogEvent(u"Retry seemed to work. Continuing on.");
    return;
  }
  FailureOutcome();
}

void ConflictCheck::CloseProcesses() {
  if (!use_rm_ && check_.ProcessesToClose.empty()) {
    log_.LogEvent(u"No problematic currently running processes found.");
    return;
  }
  log_.LogEvent(u"One or more interferring currently running processes found - prompt user to end them");
  if (ui::AskCloseProcesses(context_, check_.ConflictList)) return CloseAfterYes();
  if (use_rm_) EndRmSession(context_, check_);
  const bool same_folder =
      text::ToUpper(settings_.OldFolder) == text::ToUpper(context_.folders.ProgramFolder);
  if (found_in_program_folder_ && sequence::IsUpgradeInstall(context_) && same_folder) {
    log_.LogEvent(
        u"The user doesn't want them to end, but this is an upgrade where the OLD folder and NEW "
        u"folder are the same and one of the processes is in the folder - cannot continue.");
    settings_.MessageText = kDeclinedUpgradeMessage;
    ShowMessageUnlessVerySilent(context_, kDeclinedUpgradeMessage);
    log_.CloseInstallLog();
    settings_.ExitCode = ExitCode::kProcessesNotClosed;
    EndSetup(context_);
  }
  log_.LogEvent(u"User doesn't want them to end, so we'll leave the processes alone");
}

void ConflictCheck::Run() {
  ListProcesses();
  const int mode = settings_.PROCESSCLOSEMODE;
  if ((mode == 1 || mode == 2) && context_.system.OsMajor > 5) {
    use_rm_ = StartRmSession(context_, check_);
  }
  log_.LogEvent(u"Check to see if any files specified in the target install paths are running");
  for (const definition::InstallItem& item : context_.items.install_items) {
    CheckItem(item.source_path, item.target_path, true);
  }
  if (sequence::IsUpgradeInstall(context_) && !context_.items.upgrade_files.empty()) {
    log_.LogEvent(
        u"Check to see if any files specified in the upgradefiles target paths are running");
    for (const definition::UpgradeFileItem& item : context_.items.upgrade_files) {
      CheckItem(item.source, item.target, false);
    }
  }
  CheckNamedProgram();
  CheckProgramFolder();
  CheckOldFolder();
  AskRestartManager();
  if (mode == 0) {
    log_.LogEvent(
        u"WARNING: Due to developer choice, any conflicting processes as listed above will NOT be "
        u"closed. This may greatly increase the chance of a reboot being required and/or errors "
        u"occuring during install.");
  } else {
    CloseProcesses();
  }
  log_.LogLine(u"");
}

}  // namespace

void CheckConflictingProcesses(EngineContext& context) { ConflictCheck(context).Run(); }

}  // namespace kvx::install
