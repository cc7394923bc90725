/*
 * Drives the window for a missing required component. Load settles the action (web page, download
 * through the update module, or included installer) and fills screen_ with numbered language
 * texts. Run shows the window or, when unattended, presses a default button. Press turns a button
 * into its action: cancel and web-page paths end the run, while installs run and then Recheck the
 * prerequisite, which returns true or ends the run.
 */
#include "ui/missing_requirement_controller.h"

#include "checks/connection.h"
#include "checks/custom_prerequisites.h"
#include "checks/custom_prerequisites_run.h"
#include "install/open_for_user.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "core/run_temp_folder.h"
#include "ui/lang_text.h"
#include "ui/splash_view.h"

namespace kvx::ui {
namespace {

using text::Text;
using text::TextView;
namespace action = checks::requirement_action;

// The module this run wrote, and only while it still holds what was written.
Text UpdateModule(EngineContext& context) {
  const Text module = RunProgramPath(context, kUpdateModuleName);
  // The module counts only while MatchesWrittenProgram confirms it still holds what this run
  // wrote; otherwise downloads fall back to the web page.
  return !module.empty() && MatchesWrittenProgram(context, module, module) ? module : Text();
}

Text WithName(const EngineContext& context, int number, TextView name) {
  return text::ReplaceAll(LangText(context, number), u"%1", name);
}

bool LongCancelTextMissing(const EngineContext& context) {
  return context.language.series > 29999 || text::EqualsNoCase(context.language.name, u"JAPANESE");
}

}  // namespace

MissingRequirementController::MissingRequirementController(EngineContext& context,
                                                           checks::MissingRequirement data,
                                                           MissingRequirementView* view)
    : context_(context), data_(std::move(data)), view_(view) {
  Load();
}

void MissingRequirementController::Load() {
  Text kind;
  const bool connected = checks::GetConnectionState(context_, kind);
  module_exists_ = !UpdateModule(context_).empty();
  if (data_.action == action::kDownloadOnLan) {
    // The LAN-only download becomes a real download only with the update module present and the
    // connection kind "LAN"; otherwise the web page is offered.
    data_.action =
        module_exists_ && connected && kind == u"LAN" ? action::kDownload : action::kWebPage;
  }
  // A download cannot run without the module, so it also becomes the web page.
  if (data_.action == action::kDownload && !module_exists_) data_.action = action::kWebPage;
  screen_.caption = LangText(context_, 73);
  screen_.title = text::ReplaceAll(LangText(context_, 25), u"%1", context_.settings.NAME);
  // Series numbers above 29999 and the JAPANESE language use text 11 for cancel instead of 28.
  screen_.cancel_button = LangText(context_, LongCancelTextMissing(context_) ? 11 : 28);
  screen_.line1 = WithName(context_, 74, data_.name);
  if (data_.action == action::kWebPage) {
    LoadWebPage();
  } else {
    LoadInstall();
  }
}

void MissingRequirementController::LoadWebPage() {
  screen_.webpage_button_visible = true;
  screen_.webpage_button = EscapeAmpersands(LangText(context_, 101));
  screen_.line2 = LangText(context_, 75);
  screen_.line3 = LangText(context_, 76);
}

void MissingRequirementController::LoadInstall() {
  const bool included = data_.action == action::kIncludedInstaller;
  screen_.install_button_visible = true;
  screen_.install_button = EscapeAmpersands(LangText(context_, included ? 10 : 100));
  screen_.line2 = LangText(context_, included ? 86 : 77);
  // An included installer uses text 11 for cancel, overriding the choice made in Load.
  if (included) screen_.cancel_button = LangText(context_, 11);
  // The third line appears only for downloads marked longer_wait; otherwise the screen is compact
  // without it.
  if (!included && data_.longer_wait) {
    screen_.line3 = LangText(context_, 78);
  } else {
    screen_.line3_visible = false;
    screen_.compact = true;
  }
  // From major version 6, the shield shows whenever the run is not an elevated administrator, the
  // case in which installers are started with elevation.
  screen_.shield = context_.system.OsMajor >= 6 && !ElevatedAdministrator();
}

bool MissingRequirementController::ElevatedAdministrator() const {
  return context_.account.IsAdmin && !context_.account.AdminTreatedAsNonAdmin;
}

void MissingRequirementController::Run() {
  const bool unattended = context_.settings.RunMode != RunMode::kInteractive || !view_;
  if (unattended) {
    // Unattended runs cancel a web-page action, which ends the run, and press install for the
    // other actions.
    Press(data_.action == action::kWebPage ? MissingRequirementButton::kCancel
                                           : MissingRequirementButton::kDownloadInstall);
    return;
  }
  if (context_.splash_window) context_.splash_window->Close();
  view_->Show(screen_);
  // Press returns false only for a button with nothing to run, so the loop waits again; every
  // other button ends the run or returns true.
  while (!Press(view_->WaitForButton())) {
  }
  view_->Close();
}

bool MissingRequirementController::Press(MissingRequirementButton button) {
  switch (button) {
    // Cancel and OpenPageAndEnd never return, so these cases cannot fall through.
    case MissingRequirementButton::kCancel:
      Cancel(false);
    case MissingRequirementButton::kCloseBox:
      Cancel(true);
    case MissingRequirementButton::kDownloadWebpage:
      OpenPageAndEnd();
    case MissingRequirementButton::kDownloadInstall:
      break;
  }
  if (data_.action == action::kIncludedInstaller) return RunIncluded();
  if (data_.action == action::kDownload) return RunDownload();
  return false;
}

void MissingRequirementController::LogFailure() {
  if (data_.log_failure) context_.log.LogEarlyFailure(NotInstalledLine());
}

Text MissingRequirementController::NotInstalledLine() const {
  return u"A required component, " + data_.name +
         u", does not exist on the machine and was not installed. Therefore program "
         u"installation cannot proceed and will now end.";
}

void MissingRequirementController::Cancel(bool keep_exit_code) {
  LogFailure();
  auto& code = context_.settings.ExitCode;
  // With keep_exit_code, an earlier failure code stays: after RunDownload sets kComponentMissing
  // or InstallDidNotSucceed sets kComponentInstallerFailed, OpenPageAndEnd keeps it.
  if (!keep_exit_code || code == ExitCode::kSuccess) code = ExitCode::kComponentMissing;
  EndSetup(context_);
}

void MissingRequirementController::OpenPage(const Text& page) {
  if (page.empty()) return;
  // Pages for components named with FLASH open in IExplore.exe, taken from Program Files when that
  // folder exists; if that start fails, the usual web link opener is used.
  if (!text::Contains(text::ToUpper(data_.name), u"FLASH")) {
    checks::OpenWebLink(context_, page, context_.folders.TempFolder, false);
    return;
  }
  const Text folder = context_.folders.ProgramFilesFolder + u"\\Internet Explorer";
  platform::ProcessStart start;
  start.file =
      context_.files.FolderExistsU(folder) ? folder + u"\\IExplore.exe" : Text(u"IExplore.exe");
  start.arguments = page;
  if (!install::OpenForUser(context_, start)) {
    checks::OpenWebLink(context_, page, context_.folders.TempFolder, false);
  }
}

void MissingRequirementController::OpenPageAndEnd() {
  OpenPage(checks::ChosenWebPage(context_, data_));
  Cancel(true);
}

void MissingRequirementController::Tell(TextView message, TextView reason) {
  context_.settings.MessageText = Text(message);
  if (context_.settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context_, reason, message);
  } else {
    ShowMessage(context_, message);
  }
}

bool MissingRequirementController::RunIncluded() {
  // Text 20 loses its %1 and outer spaces; it is joined to text 21 with a space if it contains a
  // period, otherwise with " - ".
  const Text progress = text::Trim(text::ReplaceAll(LangText(context_, 20), u"%1", u""));
  if (view_) {
    view_->ShowInstalling(progress + (text::Contains(progress, u".") ? u" " : u" - ") +
                          LangText(context_, 21));
  }
  const bool elevate = !ElevatedAdministrator();
  Text last;
  bool started = false;
  // The appended <RUN> closes the last command as well: "a<RUN>b" yields commands a and b, and
  // empty pieces are skipped.
  Text list = data_.installer_list + u"<RUN>";
  for (size_t from = 0, at; (at = text::FindNoCase(list, u"<RUN>", from)) != text::npos;
       from = at + 5) {
    const Text command = text::Trim(TextView(list).substr(from, at - from));
    if (command.empty()) continue;
    if (elevate && context_.system.OsMajor < 6)
      ShowMessage(context_, LangText(context_, 33));
    last = command;
    // Only the last command's start result decides below, and last names it in the error; an empty
    // list counts as not started.
    started = checks::RunPrerequisiteProgram(context_, command, elevate).started;
  }
  if (view_) view_->EndInstalling();
  if (!started) {
    Tell(u"Error: The installation program " + last +
             u" could not be started. The component was not installed and thus this program can "
             u"not be installed.",
         data_.name +
             u" is required but has not been installed on this system. The included "
             u"installation program could not be run.");
    LogFailure();
    context_.settings.ExitCode = ExitCode::kComponentInstallerNotStarted;
    EndSetup(context_);
  }
  return Recheck();
}

bool MissingRequirementController::RunDownload() {
  auto& files = context_.files;
  const Text& temp = context_.folders.TempFolder;
  const Text separator =
      text::Contains(text::ToUpper(data_.download_list), u"/DL:") ? u" /RMODE /DL:" : u" /DL:";
  const Text arguments = u"/URL:" + data_.download_root + separator + data_.download_list;
  platform::ProcessStart start;
  start.file = UpdateModule(context_);
  start.arguments = arguments;
  start.wait = true;
  // A run that is not an elevated administrator starts the module elevated in the temp folder,
  // passing the arguments through kvxiuinterproc.dat with only /DEV on the command line. If that
  // file cannot be written, they go on the command line followed by /DEV.
  if (!ElevatedAdministrator()) {
    bool written = true;
    try {
      files.WriteTextFile(temp + u"\\kvxiuinterproc.dat", text::Trim(arguments) + u"\r\n",
                          static_cast<int>(files.DefaultTextEncoding()));
    } catch (const FileError&) {
      written = false;
    }
    start.elevate = true;
    start.folder = temp;
    start.arguments = written ? Text(u"/DEV") : arguments + u" /DEV";
  }
  platform::ProcessResult result;
  // An empty module path, a ShellExecute error and a process that did not start all count as
  // failure.
  if (start.file.empty() || context_.platform.processes.ShellExecute(start, result) != 0 ||
      !result.started) {
    Tell(context_.language.english_in_use
             ? Text(u"Error: Could not run the downloader.  You must manually download and "
                    u"install this component.")
             : WithName(context_, 80, data_.name),
         u"Could not run the downloader.");
    context_.settings.ExitCode = ExitCode::kComponentMissing;
    OpenPageAndEnd();
  }
  if (!Recheck()) return false;
  if (context_.settings.RunMode != RunMode::kVerySilent) {
    ShowMessage(context_, LangText(context_, 79));
  }
  return true;
}

bool MissingRequirementController::Recheck() {
  if (checks::EvaluateCustomPrerequisites(context_, data_.prerequisite) ==
      checks::kPrerequisitePassed) {
    return true;
  }
  InstallDidNotSucceed();
}

void MissingRequirementController::InstallDidNotSucceed() {
  const bool english =
      context_.language.english_in_use && data_.action == action::kIncludedInstaller;
  // The fixed English message is used only for included installers while English is in use;
  // otherwise text 80 carries the name.
  Tell(english ? Text(u"ERROR: For some reason, the installation did not succeed or there is some "
                      u"other problem.  Installation will now end.")
               : WithName(context_, 80, data_.name),
       data_.name + u" is required but has not been installed on this system.");
  context_.settings.ExitCode = ExitCode::kComponentInstallerFailed;
  Text kind;
  // With a connection the web page opens and the run ends there, keeping the installer-failed
  // code; in both branches the failure is logged before the run ends.
  if (checks::GetConnectionState(context_, kind)) OpenPageAndEnd();
  LogFailure();
  EndSetup(context_);
}

void ShowMissingRequirement(EngineContext& context, const checks::MissingRequirement& data) {
  MissingRequirementController controller(context, data, context.missing_requirement_window);
  controller.Run();
}

}  // namespace kvx::ui
