// What the run does where a definition key and a decision of the run meet.
// The definition's fields keep what the definition says; the run's decisions
// live in RunState; these answer with both, so that no code has to write a
// definition key to record a decision.
#pragma once

#include "core/setup_settings.h"

namespace kvx {

inline bool RequiresElevatedAdmin(const SetupSettings& s) {
  return s.ElevatedAdminOverride.value_or(s.REQUIRESELEVATEDADMIN);
}

// The language the definition or the command line asked for ("/LANGFORCE:" wins).
inline const Text& RequestedLanguage(const SetupSettings& s) {
  return s.ForcedLanguage.empty() ? s.USELANGUAGE : s.ForcedLanguage;
}

inline bool ShellUpdateWanted(const SetupSettings& s) {
  return s.FORCESHELLUPDATE || s.ShellUpdateDue;
}

// REBOOT: as defined, or 1 once a step of the run needs a restart.
inline int16_t RestartSetting(const SetupSettings& s) { return s.RestartDue ? 1 : s.REBOOT; }

inline const Text& UninstallerName(const SetupSettings& s) {
  return s.PatchedUninstallerName.empty() ? s.UNINSTALLERNAME : s.PatchedUninstallerName;
}

// SETINSTALLEDPATCH: and the kept SETINSTALLEDPATCHIFEXIST: names, comma-separated.
inline Text PatchNamesToRecord(const SetupSettings& s) {
  if (s.KeptPatchNames.empty()) return s.SETINSTALLEDPATCH;
  if (s.SETINSTALLEDPATCH.empty()) return s.KeptPatchNames;
  return s.SETINSTALLEDPATCH + u"," + s.KeptPatchNames;
}

}  // namespace kvx
