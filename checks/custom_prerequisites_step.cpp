/*
 * Runs the custom prerequisite evaluation at start-up and then hands the failed ones on, with file
 * system redirection turned off for a 64-bit install on 64-bit Windows.
 */
#include "checks/custom_prerequisites_step.h"

#include "checks/custom_prerequisites.h"
#include "checks/failed_prerequisites.h"
#include "checks/redirection.h"
#include "core/switches.h"

namespace kvx::checks {

void CheckCustomPrerequisites(EngineContext& context) {
  const auto& s = context.settings;
  if (HasSwitch(s.CommandArgs, u"/BYPASSCHECKS")) return;
  const bool native = s.INSTALLAS64BIT && context.system.Is64BitWindows;
  if (native) DisableFileSystemRedirection(context);
  EvaluateCustomPrerequisites(context, 0);
  // Failures are handled before redirection is reverted, so that handling also runs with
  // redirection off.
  if (!IsDiagnosticMode(s.CommandArgs)) HandleFailedPrerequisites(context);
  if (native) RevertFileSystemRedirection(context);
}

}  // namespace kvx::checks
