// Pieces the search for an installed version shares between its units.
#pragma once

#include <utility>

#include "core/exit_code.h"
#include "install/installed_versions.h"
#include "ui/secondary_windows.h"

namespace kvx::install::installed {

using text::Text;
using text::TextView;

// ALLOWNONADMIN:1 in a run without administrator rights.
bool IsStandardUserInstall(const EngineContext& context);
// An administrator handled as a standard user (install mode 102).
bool IsTreatedAdministrator(const EngineContext& context);
bool UnderCurrentUser(const InstalledEntry& entry);
// Account names compare trimmed and without regard to case, as Windows does.
bool SameAccount(TextView a, TextView b);

// A run-ending refusal: the message shown (unless very silent or not shown),
// or in a very silent run the error-return file with reason and detail.
struct Refusal {
  Refusal(Text message_text, Text reason_text, Text detail_text, ExitCode exit_code)
      : message(std::move(message_text)),
        reason(std::move(reason_text)),
        detail(std::move(detail_text)),
        code(exit_code) {}
  Text message;
  Text reason;
  Text detail;
  ExitCode code;
  bool show = true;
  Text title;  // empty: the message box's own title
};
// The engine's message box, with the splash out of its way.
int ShowSearchMessage(EngineContext& context, const ui::NoticeRequest& request);
// Stops the start-up sound first so that it does not play under the message.
[[noreturn]] void EndSearch(EngineContext& context, const Refusal& refusal);

// The newer-version and the other-version blocks (code 36), where they apply.
void ApplyVersionBlocks(EngineContext& context, bool candidate_found);

// The same version is installed: ends the run, or removes it with its own
// uninstaller and returns once that has finished.
void RemoveSameVersion(EngineContext& context, const InstalledEntry& entry);

// Writes the engine's uninstaller to the entry's folder under the file name
// of its uninstaller path when that file is missing; true when it exists.
bool RepairUninstaller(EngineContext& context, const InstalledEntry& entry);

// The chosen entry of an upgrade or a patch (none: nullptr): the refusals of
// a standard user's run, the found-version fields, or nothing found.
void TakeChosenEntry(EngineContext& context, const InstalledEntry* chosen);

}  // namespace kvx::install::installed
