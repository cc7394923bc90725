// Creating the install log in the first folder that accepts it.
#include "core/engine_context.h"
#include "log/install_log.h"
#include "log/log_path.h"
#include "core/run_end.h"

namespace kvx::log {

namespace {

[[noreturn]] void LogCannotBeCreated(EngineContext& context) {
  if (context.settings.RunMode != RunMode::kVerySilent) {
    FatalEnd(context, kLogNotCreatedMessage, kLogNotCreatedReason,
                      ExitCode::kLogNotCreated);
  }
  // The program that started a very silent run only needs the reason.
  context.settings.MessageText = kLogNotCreatedMessage;
  WriteReturnErrorFile(context, kLogNotCreatedReason, u"");
  context.settings.ExitCode = ExitCode::kLogNotCreated;
  EndSetup(context);
}

}  // namespace

bool InstallLog::TryCreateIn(TextView folder, TextView name) {
  if (folder.empty()) return false;
  Text path = InFolder(folder, name);
  try {
    int slot = context_.files.FreeFileU();
    context_.files.OpenForOutput(path, slot, fileio::kDetect, true);
    slot_ = slot;
    encoding_ = context_.files.Slot(slot).encoding;
  } catch (const FileError&) {
    return false;
  }
  path_ = std::move(path);
  return true;
}

void InstallLog::CreateInstallLog() {
  CloseFile();
  const Folders& folders = context_.folders;
  const Text& setup = context_.settings.SetupFolder;
  Text name = LogFileName(context_.settings.NAME);
  for (const Text* folder : {&folders.TempFolder, &setup, &folders.LocalAppDataFolder}) {
    if (!folder->empty()) ClearAndDelete(InFolder(*folder, name));
  }
  // A distribution extracted into the temp folder is thrown away after the
  // run, so its log must not live there.
  bool extracted_to_temp =
      !folders.TempFolder.empty() && text::ContainsNoCase(setup, folders.TempFolder);
  bool created = (!extracted_to_temp && TryCreateIn(setup, name)) ||
                 TryCreateIn(folders.TempFolder, name) ||
                 TryCreateIn(folders.LocalAppDataFolder, name);
  if (!created) LogCannotBeCreated(context_);
  RecordLastLogPath(path_);
}

}  // namespace kvx::log
