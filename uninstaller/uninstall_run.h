// One run of the uninstaller: its command line in, its exit code out.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "platform/platform.h"
#include "uninstaller/progress_view.h"

namespace kvx::uninstaller {

// The uninstaller's own exit codes.
enum class UninstallExit : uint32_t {
  kComplete = 0,
  kFailed = 2,      // removal failed, or the data file is unreadable or malformed
  kCancelled = 3,   // the user declined or cancelled
};

// Runs the uninstaller with the process's whole command line (program first).
// progress, when given, is shown while an interactive run removes; refusal,
// when given, receives why a data file was refused (for the error output).
UninstallExit RunUninstaller(platform::Platform& platform, text::TextView command_line,
                             ProgressView* progress = nullptr, text::Text* refusal = nullptr);

}  // namespace kvx::uninstaller
