/*
 * Runs one uninstall from a raw command line. RunUninstaller parses the command and holds the
 * uninstall mutex for the whole process, then either does the clean-up copy's job or hands the
 * command to Run. Run::Go handles the side duties first and otherwise reads, checks and localises
 * the data file, refusing it through Refuse before anything is changed. Only a data file that
 * passes every check is confirmed with the user and given to Remove, which drives an
 * UninstallSession through RunRemoval, shows progress, starts the clean-up copy and reports the
 * result.
 */
#include "uninstaller/uninstall_run.h"

#include "uninstaller/in_use_registration.h"
#include "core/run_decisions.h"

#include <algorithm>
#include <optional>

#include "install/installed_entries.h"
#include "install/uninstaller_commands.h"
#include "uninstaller/command.h"
#include "uninstaller/pending_install.h"
#include "uninstaller/removal.h"
#include "uninstaller/self_removal.h"
#include "uninstaller/setacl_tool.h"
#include "uninstaller/trusted_input.h"
#include "uninstaller/uninstall_texts.h"

namespace kvx::uninstaller {
namespace {

namespace mb = platform::message_box;

// Held for the whole run; the engine waits for it to vanish.
class HeldMutex {
 public:
  // The mutex is created here and closed in the destructor, so it exists exactly as long as this
  // object; copying is deleted so the handle is closed only once.
  explicit HeldMutex(platform::Processes& processes) : processes_(processes) {
    processes_.CreateNamedMutex(install::kUninstallMutexName, handle_);
  }
  ~HeldMutex() { processes_.CloseNamedMutex(handle_); }
  HeldMutex(const HeldMutex&) = delete;
  HeldMutex& operator=(const HeldMutex&) = delete;

 private:
  platform::Processes& processes_;
  uintptr_t handle_ = 0;
};

// Must run before anything reads the context's folders or the 64-bit flag; the Run constructor
// calls it first.
void FillSystemFacts(EngineContext& context) {
  auto& system = context.platform.system;
  Text temp = system.GetTempPath();
  while (!temp.empty() && temp.back() == u'\\') temp.pop_back();
  context.folders.TempFolder = temp;
  context.folders.SystemFolder = system.GetSystemDirectory();
  context.folders.SysWow64Folder = system.GetSystemWow64Directory();
  context.folders.WindowsFolder = system.GetWindowsDirectory();
  context.system.Is64BitWindows = system.IsWow64();
}

// 64BITMODE: 1 a 64-bit install whose registry statements used the 64-bit
// view, 2 one whose statements used the 32-bit view.
void ApplyBitMode(EngineContext& context, const UninstallData& data) {
  // Either mode means a 64-bit install, but only mode 1 also processes registry lines in the
  // 64-bit view; any other value, such as 0, leaves both flags false.
  context.settings.INSTALLAS64BIT = data.bit_mode == 1 || data.bit_mode == 2;
  context.settings.PROCESSREGISTRYAS64BIT = data.bit_mode == 1;
  context.folders.ProgramFolder = data.installed_path;
}

// Checks run from cheapest to dearest: a relative or missing path is refused before its size is
// read, and an oversized file is refused before its contents are loaded. On a parse, problem
// receives whatever the parser reported and the parsed data is returned as is, so the caller
// treats only an empty result as a refusal.
std::optional<UninstallData> ReadDataFile(EngineContext& context, TextView path, Text& problem) {
  auto& files = context.files;
  if (!IsFullPath(path) || !files.FileExistsU(path)) {
    problem = u"the uninstall data file was not found: " + Text(path);
    return std::nullopt;
  }
  if (files.FileLenU(path) > kMaxDataFileBytes) {
    problem = u"the uninstall data file is too large";
    return std::nullopt;
  }
  ReadResult read;
  try {
    read = ParseUninstallData(files.GetContents(path));
  } catch (const FileError&) {
    problem = u"the uninstall data file cannot be read";
    return std::nullopt;
  }
  problem = read.problem;
  return std::move(read.data);
}

// The folders the clean-up copy removes after the program file: those on the
// way to the uninstaller that the install created, deepest first.
std::vector<Text> CleanupFolders(const UninstallData& data, TextView own_program) {
  std::vector<Text> folders;
  const Text own_folder = text::ToUpper(FolderOf(own_program)) + u"\\";
  auto add = [&](const Text& folder) {
    if (text::StartsWith(own_folder, text::ToUpper(folder) + u"\\")) folders.push_back(folder);
  };
  for (const Text& folder : data.created_folders) add(folder);
  if (data.remove_program_folder) add(data.installed_path);
  for (const Text& folder : data.parent_folders) add(folder);
  // Longer paths first, so a folder inside another comes before its parent and can be removed
  // first; stable_sort keeps the list order among equal lengths. Duplicates are not merged.
  std::stable_sort(folders.begin(), folders.end(),
                   [](const Text& a, const Text& b) { return a.size() > b.size(); });
  return folders;
}

// The clean-up copy is only worth starting when the data file's own file list names the running
// uninstaller; entries are compared ignoring case after InstalledEntryPath.
bool ListsOwnProgram(const UninstallData& data, TextView own_program) {
  return std::any_of(data.files.begin(), data.files.end(), [&](const Text& entry) {
    return text::EqualsNoCase(install::InstalledEntryPath(entry), own_program);
  });
}

class Run {
 public:
  // An automatic run stores no progress view at all, so Remove never opens a window in that mode
  // whatever the caller passed.
  Run(platform::Platform& platform, const UninstallCommand& command, ProgressView* progress,
      Text* refusal)
      : platform_(platform), command_(command), progress_(command.automatic ? nullptr : progress),
        context_(platform), refusal_(refusal) {
    FillSystemFacts(context_);
  }

  UninstallExit Go() {
    // English texts for refusals made before the data file's language is known.
    const UninstallTexts english(u"", u"");
    // The side duties return before any data file is read, so they need none.
    if (command_.get_setacl) return WriteSetAclTool(context_, command_.setacl_folder);
    if (!command_.in_use_folder.empty()) {
      return ProcessInUseRegistrations(context_, command_.in_use_folder);
    }
    Text problem;
    auto data = ReadDataFile(context_, command_.data_path, problem);
    // An unreadable file is refused with the English text, since its language lines were never
    // read.
    if (!data) return Refuse(english, english.Get(TextId::kUnreadable), problem);
    const UninstallTexts texts(data->language_name, data->language_number);
    const Text unusable = texts.Get(TextId::kUnreadable);
    // With the administrators' rights the data file is a program: another
    // account that could have written it could make this run delete or
    // restore anything. A standard user's uninstaller can do no more harm
    // than that user, so its own files are not questioned.
    if (platform_.security && platform_.security->TokenHasAdministrators()) {
      // WritableInput reports, as a non-empty text, a data file or input that another account
      // could have written.
      problem = WritableInput(platform_.files, command_.data_path, *data);
      if (!problem.empty()) return Refuse(texts, unusable, problem);
    }
    // Paths are expanded after the writability check and before the backup and path checks, so
    // those checks see the expanded paths.
    ExpandDataPaths(platform_.files, *data);
    PathSafety safety(platform_);
    if (!ReadBackupIndexes(context_, safety, *data, problem)) return Refuse(texts, unusable, problem);
    if (const Text hostile = HostileLine(*data, safety); !hostile.empty()) {
      return Refuse(texts, unusable,
                    u"a line names a protected place or leaves the path rules: " + hostile);
    }
    // A pending install of the same name is refused with its own text, telling the user to roll it
    // back first.
    if (InstallPending(context_, data->name)) {
      return Refuse(texts, texts.Get(TextId::kInstallPending, data->name),
                    u"an interrupted install of the program still waits for its rollback");
    }
    // Bit mode and program folder are applied only once the data has passed every check.
    ApplyBitMode(context_, *data);
    // Declining the question ends the run as cancelled with nothing changed; an automatic run
    // never asks.
    if (!command_.automatic && !Confirmed(texts, data->name)) return UninstallExit::kCancelled;
    return Remove(*data, safety, texts);
  }

 private:
  UninstallExit Remove(const UninstallData& data, PathSafety& safety, const UninstallTexts& texts) {
    // The session keeps references to data and safety, both of which outlive it here.
    UninstallSession session(context_, data, safety);
    session.own_program = text::Trim(platform_.system.GetModuleFileName());
    if (progress_) {
      progress_->Open(text::Trim(texts.Get(TextId::kCaption, data.name)),
                      texts.Get(TextId::kProgress, data.name), RemovalSteps(data));
      // Each step RunRemoval reports moves the bar through this callback; without a view, advance
      // stays empty and Step does nothing.
      session.advance = [this] { progress_->Advance(); };
    }
    const bool complete = RunRemoval(session, command_.data_path,
                                     {command_.keep_registry, command_.no_shell_refresh});
    if (progress_) progress_->Close();
    // Only after a complete removal: the running program cannot delete itself, so the clean-up
    // copy removes it and then the folders leading to it, deepest first.
    if (complete && ListsOwnProgram(data, session.own_program)) {
      StartCleanupCopy(context_, session.own_program, CleanupFolders(data, session.own_program));
    }
    TextId result = complete ? TextId::kDone : TextId::kFailed;
    // A complete run whose engine restart setting is nonzero afterwards reports that some files go
    // at the next restart.
    if (complete && RestartSetting(context_.settings) != 0) result = TextId::kDoneRestart;
    if (!command_.automatic) Tell(texts, data.name, texts.Get(result, data.name), complete);
    // The web page opens only after a complete interactive run.
    if (complete && !command_.automatic) OpenWebPage(data.open_url);
    return complete ? UninstallExit::kComplete : UninstallExit::kFailed;
  }

  // The shell opens what it is given: only web addresses, never a file or program.
  void OpenWebPage(TextView address) {
    // The scheme check ignores case; an empty or non-web address returns without starting
    // anything.
    if (!text::StartsWithNoCase(address, u"http://") && !text::StartsWithNoCase(address, u"https://"))
      return;
    platform::ProcessStart start;
    start.file = Text(address);
    platform::ProcessResult result;
    platform_.processes.ShellExecute(start, result);
  }

  // Only a Yes answer counts; No or closing the box returns false.
  bool Confirmed(const UninstallTexts& texts, TextView name) {
    return platform_.ui.MessageBox(texts.Get(TextId::kConfirm, name), texts.Get(TextId::kCaption, name),
                                   mb::kYesNo | mb::kIconQuestion) == mb::kResultYes;
  }

  void Tell(const UninstallTexts& texts, TextView name, TextView message, bool good) {
    // The icon follows the outcome: information on success, error otherwise.
    platform_.ui.MessageBox(message, text::Trim(texts.Get(TextId::kCaption, name)),
                            mb::kOk | (good ? mb::kIconInformation : mb::kIconError));
  }

  // Nothing was changed; the user hears why unless no window may show, and
  // the reason goes to the log and the error output in any case.
  UninstallExit Refuse(const UninstallTexts& texts, TextView message, TextView reason) {
    const Text line = u"Uninstall refused, nothing was changed: " + Text(reason);
    context_.log.LogLine(u" - ERROR: " + line);
    // The reason is stored even in an automatic run, where no window shows, so the caller can
    // still write it out.
    if (refusal_) *refusal_ = line;
    // The caption is built with an empty name and trimmed, so "%1 Uninstall" becomes " Uninstall"
    // and then "Uninstall".
    if (!command_.automatic) Tell(texts, u"", message, false);
    return UninstallExit::kFailed;
  }

  platform::Platform& platform_;
  const UninstallCommand& command_;
  ProgressView* progress_;
  // Built from the platform and filled with system facts in the constructor; every check and the
  // removal read from it.
  EngineContext context_;
  Text* refusal_;
};

}  // namespace

UninstallExit RunUninstaller(platform::Platform& platform, text::TextView command_line,
                             ProgressView* progress, Text* refusal) {
  const UninstallCommand command = ReadUninstallCommand(command_line);
  // The mutex is taken before either branch and released when this function returns, covering the
  // clean-up run too.
  const HeldMutex mutex(platform.processes);
  if (command.cleanup) {
    RunCleanup(platform, command.cleanup_paths);
    // The clean-up branch reports completion whatever RunCleanup did.
    return UninstallExit::kComplete;
  }
  return Run(platform, command, progress, refusal).Go();
}

}  // namespace kvx::uninstaller
