#include "install/file_undo_hooks.h"

namespace kvx::install {

void SetFileUndoHooks(EngineContext&) {}

}  // namespace kvx::install
