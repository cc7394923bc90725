// What the upgrade hand-over learns about the old version while it prepares
// the old uninstaller's run, kept for the steps after the file phase.
#pragma once

#include <vector>

#include "core/text.h"

namespace kvx::install {

struct UpgradeState {
  // The old version's uninstall data file first, then those of its patches.
  std::vector<text::Text> AffectedUninstallFiles;
  text::Text OvFolderNumbers;  // overwrite-backup set numbers met there, comma-joined
  bool TempFolderUsed = false;  // files were parked in the upgrade temp folder
  bool PreinstallProgressMade = false;  // the hand-over made the step after the uninstaller item
  // What start-up put back from an interrupted upgrade, for the install log
  // that does not exist yet when it happens.
  std::vector<text::Text> RecoveryReport;
};

}  // namespace kvx::install
