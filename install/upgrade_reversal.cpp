#include "install/upgrade_reversal.h"

namespace kvx::install {

// The upgrade hand-over that parks files is not part of the engine yet, so
// there is nothing this engine knows how to restore: report failure, which
// leaves the folder untouched and tells the user where the data waits.
bool PlaceUpgradeFilesReversal(EngineContext&, const text::Text&) { return false; }

}  // namespace kvx::install
