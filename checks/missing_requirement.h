// The missing-requirement data of one failed prerequisite: what the window
// offers (download, web page, included installers) and what it hands on.
#pragma once

#include <cstddef>

#include "core/engine_context.h"

namespace kvx::checks {

namespace requirement_action {
constexpr int kStop = 0, kDownloadOnLan = 1, kWebPage = 2, kDownload = 3, kIncludedInstaller = 4;
}

struct MissingRequirement {
  size_t prerequisite = 0;  // 1-based number, to evaluate it again
  text::Text name;
  int action = requirement_action::kStop;
  bool longer_wait = false;
  text::Text web_page, web_page64;
  text::Text download_list;   // component names, joined by " /DL:"
  text::Text installer_list;  // command lines, joined by "<RUN>"
  text::Text download_root;   // handed to the update module with "/URL:"
  bool run_now = false;
  // Off once the install log holds the run's record: an early-failure log
  // would replace it.
  bool log_failure = true;
};

// The page a 64-bit Windows uses when it has its own one.
text::Text ChosenWebPage(const EngineContext& context, const MissingRequirement& data);

// Fills the data for prerequisite `number` (1-based). The Office/Access
// checker's codes 1, 4 and 5, and a download without anything to download or
// a page to open, end the run with exit code 17.
MissingRequirement PrepareMissingRequirement(EngineContext& context, size_t number);

// The end of a run whose required component is missing: message titled
// program name + " - " + text 22 (or the return-error file), the log line,
// the exit code. An empty log_line writes no log.
[[noreturn]] void EndForMissingComponent(EngineContext& context, text::TextView message,
                                         text::TextView reason, text::TextView log_line,
                                         ExitCode code);

// The usual stop: text 66 and the name; exit code 17.
[[noreturn]] void StopForMissingComponent(EngineContext& context, text::TextView name);

}  // namespace kvx::checks
