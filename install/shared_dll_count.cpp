#include "install/shared_dll_count.h"

namespace kvx::install {

int UpdateSharedDllCount(EngineContext&, text::TextView, bool, int, bool) { return kCountFailed; }

}  // namespace kvx::install
