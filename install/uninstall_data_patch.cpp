// A patch chains its own uninstall into the data file of the program it
// patches, so that uninstalling the program removes the patch first.
#include "install/rollback.h"
#include "install/trusted_files.h"
#include "install/uninstall_data_internal.h"
#include "install/uninstaller_commands.h"
#include "log/install_log.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::install {
namespace {

using uninstall_data::Lines;

constexpr int kPatchFailureText = 37;
constexpr char16_t kPatchFailureReason[] =
    u"Could not modify the uninstall settings file for the program to patch.";

Lines ChainPatchUninstall(const Lines& original, const Text& command) {
  Lines lines;
  lines.reserve(original.size() + 4);
  bool chained = false;
  for (const auto& line : original) {
    const Text upper = text::ToUpper(line);
    if (!chained && text::Contains(upper, u"*****END")) {
      lines.insert(lines.end(), {u"<RUNPROGRAMS>", command, u"</RUNPROGRAMS>", u""});
      chained = true;
    }
    lines.push_back(line);
    if (text::Contains(upper, u"<RUNPROGRAMS>")) {
      lines.push_back(command);
      chained = true;
    }
  }
  // A file cut short before its end line still gets the chained uninstall.
  if (!chained) lines.insert(lines.end(), {u"<RUNPROGRAMS>", command, u"</RUNPROGRAMS>"});
  return lines;
}

[[noreturn]] void FailPatch(EngineContext& context, const FileError& error,
                            const std::function<void()>& rollback) {
  auto& settings = context.settings;
  context.log.LogCriticalError(error.number, error.description);
  log::DeleteRunTempFiles(context);
  if (rollback) {
    rollback();
  } else {
    RollbackInstall(context);
  }
  settings.MessageText = ui::LangText(context, kPatchFailureText);
  if (settings.RunMode == RunMode::kVerySilent) {
    log::WriteReturnErrorFile(context, kPatchFailureReason, u"");
  } else {
    ShowMessage(context, settings.MessageText);
  }
  settings.ExitCode = ExitCode::kPatchDataNotModifiable;
  EndSetup(context);
}

}  // namespace

void PatchUninstallData(EngineContext& context, TextView path,
                        const std::function<void()>& rollback) {
  context.log.LogLine(u" - BEGIN Modifying uninstall settings file for program we are patching");
  context.records.PatchedProgramDataPath = Text(path);
  const Text& own_uninstaller = context.records.UninstallerPath;
  const Text command = AutoUninstallCommand(
      own_uninstaller.empty() ? context.settings.OldUninstallerPath : own_uninstaller,
      context.records.UninstallDataPath);
  try {
    fileio::TextEncoding encoding = fileio::TextEncoding::kAnsi;
    const Lines original = uninstall_data::ReadTextLines(context, path, &encoding);
    // The program's file keeps its attributes; only its content changes.
    context.files.ReplaceTextFile(
        path, uninstall_data::JoinLines(ChainPatchUninstall(original, command)),
        static_cast<int>(encoding));
    // The rewritten file is a new one with only what its folder grants.
    CloseToNonAdministrators(context, path);
  } catch (const FileError& error) {
    FailPatch(context, error, rollback);
  }
  context.log.LogLine(u" - END Modifying uninstall settings file for program we are patching");
}

}  // namespace kvx::install
