// Self-registration of DLL and OCX files: in this process for 32-bit files,
// through the system's regsvr32 for 64-bit ones.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

bool SelfRegister32(EngineContext& context, text::TextView path);
bool SelfUnregister32(EngineContext& context, text::TextView path);
bool SelfRegister64(EngineContext& context, text::TextView path);
bool SelfUnregister64(EngineContext& context, text::TextView path);

}  // namespace kvx::install
