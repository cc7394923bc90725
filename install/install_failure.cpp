#include "install/install_failure.h"

#include "install/install_journal.h"
#include "install/rollback.h"
#include "install/run_program.h"
#include "install/uninstall_data.h"
#include "install/uninstaller_commands.h"
#include "core/run_end.h"
#include "ui/installing_notice.h"
#include "ui/lang_text.h"

namespace kvx::install {
namespace {

constexpr char16_t kFallbackDataName[] = u"\\KVXun-failed.dat";
constexpr int kInstallErrorText = 37;
constexpr char16_t kInstallErrorReason[] = u"An error occurred while trying to install.";

// The data file in place, else one written into the temporary folder now:
// the uninstaller reads whichever path it is given.
Text DataFileForUninstaller(EngineContext& context) {
  if (context.settings.UninstallFileWritten) return context.records.UninstallDataPath;
  const Text path = context.folders.TempFolder + kFallbackDataName;
  return WriteUninstallDataFile(context, path) ? path : Text();
}

}  // namespace

void HandUndoToUninstaller(EngineContext& context) {
  context.records.RegistryStatementsBegun = true;
}

bool RunNewUninstaller(EngineContext& context, TextView data_path) {
  const auto& records = context.records;
  if (records.UninstallerPath.empty()) return false;
  RunProgramOptions options;
  options.program = records.UninstallerPath;
  options.arguments = AutoUninstallArguments(data_path);
  options.wait = true;
  return RunProgramEx(context, options);
}

void UndoFailedInstallation(EngineContext& context) {
  auto& log = context.log;
  const auto& records = context.records;
  if (!records.RegistryStatementsBegun || records.UninstallerPath.empty()) {
    RollbackInstall(context);
    return;
  }
  const Text data_path = DataFileForUninstaller(context);
  if (!data_path.empty()) {
    log.LogEvent(u"The failed installation is removed by its uninstaller: " + data_path);
    if (RunNewUninstaller(context, data_path)) {
      RemoveInstallJournal(context);
      return;
    }
  }
  log.LogEvent(
      u"ERROR: The uninstaller could not be started - the files are rolled back, but registry "
      u"changes made by this installation may remain.");
  RollbackInstall(context);
}

void EndFailedInstallation(EngineContext& context) {
  context.log.LogLine(u"");
  context.log.LogLine(u"**INSTALL FAILED!**");
  ui::CloseInstallingNotice(context);
  UndoFailedInstallation(context);
  context.log.CloseInstallLog();
  FatalEnd(context, ui::LangText(context, kInstallErrorText), kInstallErrorReason,
                    ExitCode::kFileInstallError);
}

}  // namespace kvx::install
