// What becomes of the log after a successful install.
#include "core/engine_context.h"
#include "log/install_log.h"
#include "log/log_path.h"
#include "core/switches.h"

namespace kvx::log {

bool InstallLog::CopyToInstallationFolder() {
  const SetupSettings& settings = context_.settings;
  bool patch = text::EqualsNoCase(settings.TYPE, u"Patch") &&
               text::EqualsNoCase(settings.RunTimeType, u"Patch");
  Text copy = InFolder(context_.folders.ProgramFolder,
                       patch ? kLastPatchLogCopyName : kLastLogCopyName);
  ClearAndDelete(copy);
  bool copied = false;
  try {
    copied = context_.files.FileCopyU(path_, copy, false);
  } catch (const FileError&) {
  }
  if (!copied) return false;
  path_ = std::move(copy);
  RecordLastLogPath(path_);
  return true;
}

void InstallLog::FinishInstallLog() {
  CloseFile();
  if (path_.empty()) return;
  context_.files.SetAttrU(path_, platform::file_attribute::kNormal);
  if (KeepsLog()) {
    if (!context_.folders.ProgramFolder.empty()) CopyToInstallationFolder();
    return;
  }
  // Left where it is so that it can be shown when the run ends.
  if (HasSwitch(context_.settings.CommandArgs, u"/SHOWLOG")) return;
  ClearAndDelete(path_);
  path_.clear();
  RecordLastLogPath(u"");
}

}  // namespace kvx::log
