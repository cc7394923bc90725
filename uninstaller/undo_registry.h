// The <REGISTRY> section: the statements that undo the install's registry
// changes (and the definition's own uninstall statements), run through the
// engine's statement grammar and registry layer.
#pragma once

#include "uninstaller/uninstall_session.h"

namespace kvx::uninstaller {

// Groups in the engine's order (delete values, delete keys, create keys, set
// values), delete keys deepest first so a parent goes after its children.
definition::RegistryStatementLists ParseRegistryLines(const std::vector<Text>& lines);

void UndoRegistry(UninstallSession& session);

}  // namespace kvx::uninstaller
