// Starting programs at the logged-on user's own level from an elevated engine.
#pragma once

#include <vector>

#include "core/engine_context.h"

namespace kvx::install {

// Starts the command line with the logged-on user's token (UserToken); an
// empty folder means the command's own folder. After a wait the exit code is
// in LastUserExitCode. False when the program did not start.
bool RunAsLoggedOnUser(EngineContext& context, text::TextView command, text::TextView folder,
                       bool hidden, bool wait);

// Starts the command, without waiting, with the token of a medium-integrity
// process of the console session: the desktop shell first, then any other of
// `running`. False when none of them could start it.
bool RunWithShellToken(EngineContext& context, text::TextView command, bool hidden,
                       std::vector<platform::ProcessEntry> running);

// RunWithShellToken over the processes running now; false when they cannot be listed.
bool StartWithShellToken(EngineContext& context, text::TextView command, bool hidden);

}  // namespace kvx::install
