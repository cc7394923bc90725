// The uninstaller cannot delete its own program file while it runs. At the
// end of a complete removal it copies itself into a new folder of the temp
// folder and starts the copy with "/CLEANUP"; the copy waits for the file to
// be free, deletes it and the now empty folders, and asks Windows to delete
// the copy and its folder at the next restart.
#pragma once

#include <vector>

#include "core/engine_context.h"

namespace kvx::uninstaller {

// folders: deepest first, each removed only when empty.
bool StartCleanupCopy(EngineContext& context, text::TextView own_program,
                      const std::vector<text::Text>& folders);

// The copy's work; paths[0] is the finished uninstaller, the rest folders.
void RunCleanup(platform::Platform& platform, const std::vector<text::Text>& paths);

}  // namespace kvx::uninstaller
