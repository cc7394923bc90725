#include "install/self_registration.h"

namespace kvx::install {

bool SelfRegister32(EngineContext&, text::TextView) { return false; }
bool SelfUnregister32(EngineContext&, text::TextView) { return false; }
bool SelfRegister64(EngineContext&, text::TextView) { return false; }
bool SelfUnregister64(EngineContext&, text::TextView) { return false; }

}  // namespace kvx::install
