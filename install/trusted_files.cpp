/*
 * Stops others from changing a file when an administrator runs an install whose InstallScope is 1;
 * a nonzero error is logged as a warning and the install goes on.
 */
#include "install/trusted_files.h"

namespace kvx::install {

void CloseToNonAdministrators(EngineContext& context, text::TextView path) {
  if (!context.account.IsAdmin || context.account.InstallScope != 1) return;
  const auto error = context.files.fs().RestrictWritingToAdministrators(path);
  if (error == 0) return;
  context.log.LogEvent(u"WARNING: Could not limit changing to administrators (Error #" +
                       text::FromUInt(error) + u"): " + text::Text(path));
}

}  // namespace kvx::install
