// Free space on the destination drive against HD:, checked when the
// destination folder is confirmed.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

inline constexpr int kEnoughDiskSpace = 0;
inline constexpr int kNotEnoughDiskSpace = -1;

// The message for too little space on the destination drive, in the display
// language; free is the measured text ("350M").
text::Text DiskSpaceMessage(const EngineContext& context, text::TextView free);

// kEnoughDiskSpace, also when HD: is not set or the drive cannot be measured.
// Too little space is reported; an interactive run gets kNotEnoughDiskSpace
// and stays on the folder step, unattended runs end with exit code 14.
int CheckDiskSpace(EngineContext& context, text::TextView destination_folder);

}  // namespace kvx::checks
