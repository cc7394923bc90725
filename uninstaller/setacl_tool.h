// "/GETSETACL": the permissions tool the uninstaller carries, written out for
// the engine's permission phase.
#pragma once

#include "core/engine_context.h"
#include "uninstaller/uninstall_run.h"

namespace kvx::uninstaller {

inline constexpr int kSetAclResource = 30;
inline constexpr char16_t kSetAclName[] = u"KVX-SetACL.exe";

// Writes KVX-SetACL.exe into folder, which the engine created for this run
// and closed to everyone but administrators; a folder that is missing, not a
// full path or reached through a link is refused (exit 2), as is a run of an
// engine that named no folder: the shared temp folder is no place for a
// program the engine then runs elevated.
UninstallExit WriteSetAclTool(EngineContext& context, text::TextView folder);

}  // namespace kvx::uninstaller
