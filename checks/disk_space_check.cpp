/*
 * Compares free space on the destination drive with the HD: setting. A nonzero result from
 * MeasureDiskSpace counts as enough space. Otherwise interactive runs keep the message in
 * MessageText, show it and get kNotEnoughDiskSpace, and other run modes end through FatalEnd.
 */
#include "checks/disk_space_check.h"

#include "checks/measurements.h"
#include "core/run_end.h"
#include "ui/lang_text.h"

namespace kvx::checks {

using text::Text;
using text::TextView;

Text DiskSpaceMessage(const EngineContext& context, TextView free) {
  const Text& need = context.settings.HD;
  if (!context.language.english_in_use) {
    // The translated message names only the required space, not the measured free space.
    return ui::LangText(context, 66) + u" " + need + u"B HD disk space.";
  }
  return u"Error: The drive you selected does not have enough disk space to install this "
         u"program. This program requires " +
         need + u"B of space.  The drive you selected has " + Text(free) +
         u"B of space. Please select a different drive.";
}

int CheckDiskSpace(EngineContext& context, TextView destination_folder) {
  auto& s = context.settings;
  if (s.HD.empty()) return kEnoughDiskSpace;
  // Only the first character of the destination is measured as the drive, e.g. "D:\App" gives "D".
  if (MeasureDiskSpace(context, destination_folder.substr(0, 1), s.HD) != 0) {
    return kEnoughDiskSpace;
  }
  const Text& free = context.system.DiskFree;
  const Text message = DiskSpaceMessage(context, free);
  if (s.RunMode != RunMode::kInteractive) {
    FatalEnd(context, message,
                      u"Not enough disk space to install. " + s.HD +
                          u"B of space is required, but your default drive only has " + free +
                          u"B of space.",
                      ExitCode::kNotEnoughDiskSpace);
  }
  s.MessageText = message;
  ShowMessage(context, message);
  return kNotEnoughDiskSpace;
}

}  // namespace kvx::checks
