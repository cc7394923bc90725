/*
 * Ends a run after a failed folder step. Both entry points build a setup-error message and a
 * shorter reason, then share one path that stores the message, reports it by file or dialog
 * depending on the run mode, sets the exit code and ends setup, so neither returns to its caller.
 */
#include "definition/placeholders_failure.h"

#include "log/install_log.h"
#include "core/run_end.h"

namespace kvx::definition {
namespace {

// The error-return file gets the reason alone: the message adds nothing to it.
[[noreturn]] void EndWithFolderError(EngineContext& context, text::TextView message,
                                     text::TextView reason, ExitCode code) {
  // The message is stored in every run mode; only how it is delivered differs below.
  auto& settings = context.settings;
  settings.MessageText = text::Text(message);
  if (settings.RunMode == RunMode::kVerySilent) {
    // Very silent runs show no dialog, so the reason goes to the error-return file with an empty
    // second argument.
    log::WriteReturnErrorFile(context, reason, u"");
  } else {
    ShowMessage(context, message);
  }
  // The exit code must be set before EndSetup, because control does not come back after that call.
  settings.ExitCode = code;
  EndSetup(context);
}

}  // namespace

// The error number appears only at the end of the dialog message, e.g. 75 gives "... Error Code:
// 75"; the reason for the error-return file leaves it out.
void EndWithCorrectFoldersError(EngineContext& context, int32_t error_number) {
  EndWithFolderError(
      context,
      u"Setup Error: An error occurred while working with the folders on your computer "
      u"(correctfolders error).  Error Code: " + text::FromInt(error_number),
      u"An error occurred while working with the folders on your computer (correctfolders "
      u"error).",
      ExitCode::kCorrectFoldersError);
}

void EndWithProgramPathsError(EngineContext& context, int32_t error_number,
                              text::TextView description) {
  // Unlike the correctfolders path, the number and description go to the log as a critical error,
  // and the message shown contains neither.
  context.log.LogCriticalError(error_number, description);
  EndWithFolderError(
      context,
      u"Setup error: An error occurred while working with the folders on your computer "
      u"(programpaths error). Setup has been aborted.",
      u"An error occurred while working with the folders on your computer (programpaths "
      u"error).",
      ExitCode::kProgramPathsError);
}

}  // namespace kvx::definition
