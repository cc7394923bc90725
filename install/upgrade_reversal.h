// Reversal of the upgrade hand-over: parked files go back to their places.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// True when every parked file in the folder was restored.
bool PlaceUpgradeFilesReversal(EngineContext& context, const text::Text& folder);

}  // namespace kvx::install
