/*
 * Ends the run for the account checks, with a localized or fixed message, a reason for the
 * error-return file and an exit code. The plain refusals go through FatalEnd, which does not
 * return, so each refusal is the last thing a run does. The identity errors use EndWithoutDetail,
 * which stores MessageText and sets the exit code before ending setup. In very silent runs it
 * writes the reason to the error-return file instead of showing the message.
 */
#include "checks/accounts_refusals.h"

#include "log/install_log.h"
#include "core/switches.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::checks {
namespace {

using text::Text;
using text::TextView;

constexpr char16_t kAdminRequired[] = u"Administrator account required to install this.";

// The message box, or in very silent runs the error-return file with the
// reason alone.
[[noreturn]] void EndWithoutDetail(EngineContext& context, TextView message, TextView reason) {
  auto& settings = context.settings;
  settings.MessageText = Text(message);
  if (settings.RunMode == RunMode::kVerySilent) {
    // The detail argument stays empty; only the reason is recorded.
    log::WriteReturnErrorFile(context, reason, u"");
  } else {
    ShowMessage(context, message);
  }
  // Set before EndSetup so that the ending run reports this code.
  settings.ExitCode = ExitCode::kAdminRequired;
  EndSetup(context);
}

Text ErrorNumber(platform::WinError error) { return text::FromInt(static_cast<int64_t>(error)); }

}  // namespace

bool AccountRefusalsSilenced(const EngineContext& context) {
  return IsDiagnosticMode(context.settings.CommandArgs);
}

void RefuseWithoutAdministrator(EngineContext& context) {
  FatalEnd(context, ui::LangText(context, 64), kAdminRequired, ExitCode::kAdminRequired);
}

void RefuseAdminFromStandardAccount(EngineContext& context) {
  // When ALLOWNONADMIN was first read as 1, the user is told to re-run without elevation and gets
  // a different exit code. Because FatalEnd does not return, the second call covers only the other
  // case.
  if (context.account.FirstReadAllowNonAdmin == 1) {
    FatalEnd(context, ui::LangText(context, 26),
                      u"Cannot run as Administrator from non-admin account - simply re-run as a "
                      u"non-admin.",
                      ExitCode::kRunWithoutElevation);
  }
  FatalEnd(context, ui::LangText(context, 27),
                    u"Cannot run as Administrator from non-admin account - you must run it "
                    u"directly from Administrator account.",
                    ExitCode::kAdminRequired);
}

void EndOnIdentityError(EngineContext& context, IdentityStep step, platform::WinError error) {
  // Only two steps exist, so anything other than kImpersonate is named Revert.
  const Text what = step == IdentityStep::kImpersonate ? u"Impersonate" : u"Revert";
  const Text message =
      u"ERROR: An unexpected error occurred trying to install as an Administrator under your "
      u"Non-Admin (i.e. Standard) account.  Please re-run Setup from within an actual "
      u"Administrator account.  (" + what + u" error: " + ErrorNumber(error) + u")";
  // The event is logged only when the log is open; the user still sees the message either way.
  if (context.log.is_open()) {
    context.log.LogLine(u"");
    context.log.LogEvent(message);
  }
  EndWithoutDetail(context, message,
                   Text(kAdminRequired) + u" (" + what + u" error under non-admin account)");
}

void RefuseOnRevertDuringSearch(EngineContext& context, platform::WinError error) {
  EndWithoutDetail(
      context,
      u"ERROR: An unexpected error occurred trying to run install as an Administrator under your "
      u"Non-Admin (i.e. Standard) account.  Please re-run Setup from within an actual "
      u"Administrator account.  (Revert error: " + ErrorNumber(error) + u")",
      u"Administrator account required to install this. (Revert error under non-admin account)");
}

}  // namespace kvx::checks
