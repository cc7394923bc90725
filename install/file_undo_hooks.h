// The rollback's undo operations for what the file phase changes outside
// plain files: shared-DLL counts and self-registration.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Fills context.records.Undo.ReleaseSharedDll and .Unregister.
void SetFileUndoHooks(EngineContext& context);

}  // namespace kvx::install
