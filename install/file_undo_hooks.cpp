/*
 * Installs the rollback's two undo callbacks on context.records.Undo. One drops a shared-DLL
 * reference through UpdateSharedDllCount; the other calls the 64-bit or the 32-bit
 * self-unregister, chosen by the flag.
 */
#include "install/file_undo_hooks.h"

#include "install/self_registration.h"
#include "install/shared_dll_count.h"

namespace kvx::install {

void SetFileUndoHooks(EngineContext& context) {
  RollbackHooks& undo = context.records.Undo;
  undo.ReleaseSharedDll = [](EngineContext& run, text::TextView path, bool is_64bit) {
    return UpdateSharedDllCount(run, path, is_64bit, kRemoveReference, false);
  };
  undo.Unregister = [](EngineContext& run, text::TextView path, bool is_64bit) {
    return is_64bit ? SelfUnregister64(run, path) : SelfUnregister32(run, path);
  };
}

}  // namespace kvx::install
