// The registry phase of the install: the definition's registry statements in
// four groups, each change logged and paired with the uninstall record that
// undoes it. A statement never stops the installation.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// The whole phase: statement view, its BEGIN/END log lines, the four groups in
// order, and the install's own view again at the end.
void RunRegistryPhase(EngineContext& context);

void ProcessDeleteValueStatements(EngineContext& context);
void ProcessDeleteKeyStatements(EngineContext& context);
void ProcessCreateKeyStatements(EngineContext& context);
void ProcessSetKeyValueStatements(EngineContext& context);

}  // namespace kvx::install
