#include "startup/end_setup.h"

#include "log/install_log.h"
#include "startup/command_line.h"

namespace kvx::startup {
namespace {

void DeleteQuietly(EngineContext& context, text::TextView path) {
  try {
    context.files.Kill(path);
  } catch (const FileError&) {
    // Leftover temporary files are harmless; the end goes on.
  }
}

void DeleteTemporaryFiles(EngineContext& context) {
  const auto& temp = context.folders.TempFolder;
  if (temp.empty()) return;
  const auto& uninstaller = context.settings.UNINSTALLERNAME;
  static constexpr text::TextView kRunFiles[] = {
      u"KVXTICA5.GIF", u"KVXAnimSupport.exe", u"KVXIU.EXE", u"KVXTEMP.GIF"};
  for (auto name : kRunFiles) DeleteQuietly(context, temp + u"\\" + text::Text(name));
  if (!uninstaller.empty()) DeleteQuietly(context, temp + u"\\S-" + uninstaller);
  static constexpr text::TextView kLaterFiles[] = {u"KVX-SetACL.exe", u"kvxun-if.dat",
                                                   u"kvxun-cf.dat"};
  for (auto name : kLaterFiles) DeleteQuietly(context, temp + u"\\" + text::Text(name));
  const auto user_temp = text::Trim(context.settings.UserTempFolder);
  if (!user_temp.empty()) DeleteQuietly(context, user_temp + u"\\KVX-SetACL.exe");
  DeleteQuietly(context, temp + u"\\kvxiuinterproc.dat");
}

void ShowLogIfAsked(EngineContext& context) {
  const auto& log = context.log;
  const bool asked = HasSwitch(context.settings.CommandArgs, u"/SHOWLOG") || log.show_at_close;
  if (!asked || log.path().empty()) return;
  platform::ProcessStart start;
  start.file = context.folders.WindowsFolder + u"\\notepad.exe";
  start.arguments = log.path();
  platform::ProcessResult result;
  context.platform.processes.ShellExecute(start, result);
}

}  // namespace

void EndSetup(EngineContext& context) {
  DeleteTemporaryFiles(context);
  // Audio and the standard user's saved token are released here once they exist.
  context.files.CloseU(fileio::kAllSlots);
  ShowLogIfAsked(context);
  if (!context.settings.WorkFolder.empty()) {
    context.files.DeleteFolderTree(context.settings.WorkFolder);
  }
  throw SetupEnded{context.settings.ExitCode};
}

void ShowMessage(EngineContext& context, text::TextView message) {
  context.platform.ui.MessageBox(message, context.settings.ApplicationTitle,
                                 platform::message_box::kOk);
}

void FatalEnd(EngineContext& context, text::TextView message, text::TextView reason,
              ExitCode code, FatalDisplay display) {
  auto& settings = context.settings;
  settings.MessageText = text::Text(message);
  if (display == FatalDisplay::kEveryMode || settings.RunMode != RunMode::kVerySilent) {
    ShowMessage(context, message);
  } else {
    log::WriteReturnErrorFile(context, reason, message);
  }
  settings.ExitCode = code;
  EndSetup(context);
}

}  // namespace kvx::startup
