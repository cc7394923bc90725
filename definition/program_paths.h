// Late placeholders: folders known only once the install begins, replaced in
// the parsed items. The program stage inserts the chosen installation folder
// and the folder of the version being upgraded; the access stage the folder
// and bitness of Microsoft Access.
#pragma once

#include "core/engine_context.h"

namespace kvx::definition {

// An unexpected error ends setup with the "programpaths" error (exit 5).
void InsertProgramPaths(EngineContext& context, bool access_stage);

// The system-folder placeholders of the two item kinds that must name a
// file-system view: uninstall-file lines carry a view marker for the
// uninstall data writer, permission items get a folder the tool can reach.
text::Text SettleUninstallSystemFolders(const EngineContext& context, text::TextView line);
text::Text SettleAclSystemFolders(const EngineContext& context, text::TextView line);

}  // namespace kvx::definition
