#include "startup/hand_over.h"

#include "checks/disk_space_check.h"
#include "definition/resolve_folders.h"
#include "startup/command_line.h"
#include "startup/end_setup.h"
#include "ui/lang_text.h"

namespace kvx::startup {
namespace {

void ResolveRunTimeType(EngineContext& context) {
  auto& s = context.settings;
  const bool found = !s.FoundVersion.empty();
  if (s.RunTimeType == u"ApplicationWithUpgradeSupport") {
    s.RunTimeType = found ? u"Patch" : u"Application";
  } else if (s.RunTimeType == u"UpgradeOnly") {
    if (!found) {
      FatalEnd(context, ui::LangText(context, 52),
               u"Error: No previous installation could be found to upgrade. This installation is "
               u"an upgrade for prior versions and no such version could be found.",
               ExitCode::kNoVersionToUpgrade);
    }
    s.RunTimeType = u"Patch";
  }
}

[[noreturn]] void RunDiagnosticMode(EngineContext& context) {
  auto& log = context.log;
  log.CreateInstallLog();
  log.WriteInstallLogHeader(false);
  log.CloseInstallLog();
  const auto notepad = context.folders.SystemFolder + u"\\notepad.exe";
  if (context.files.FileExistsU(notepad)) {
    platform::ProcessStart start;
    start.file = notepad;
    start.arguments = log.path();
    platform::ProcessResult result;
    context.platform.processes.ShellExecute(start, result);
  }
  context.settings.ExitCode = ExitCode::kSuccess;
  EndSetup(context);
}

// The wizard's last Next as unattended runs take it: the folder and the space
// on its drive are checked before anything is installed.
void RunUnattendedNext(EngineContext& context) {
  auto& s = context.settings;
  const auto folder = definition::WithoutTrailingBackslash(text::Trim(s.DefaultInstallFolder));
  if (folder.empty()) {
    FatalEnd(context, u"Error: You have not selected a folder to install to.",
             u"No folder was selected to install to.", ExitCode::kInstallFolderError);
  }
  checks::CheckDiskSpace(context, folder);
  context.folders.ProgramFolder = folder;
}

}  // namespace

// The patch window, the wizard and the install sequence take over here as
// they land; until then interactive runs show no window and unattended runs
// check their folder and end with the code set so far.
void HandOver(EngineContext& context) {
  auto& s = context.settings;
  if (s.RunTimeType != u"Patch") ResolveRunTimeType(context);
  if (IsDiagnosticMode(s.CommandArgs)) RunDiagnosticMode(context);
  s.FormLoaded = s.RunMode != RunMode::kInteractive;
  if (s.FormLoaded) RunUnattendedNext(context);
  EndSetup(context);
}

}  // namespace kvx::startup
