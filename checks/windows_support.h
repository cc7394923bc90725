// Which Windows the installer accepts: the newest version this engine knows,
// and the definition's NOINSTALLOS: list with the codes the custom
// prerequisites add to it. A refused Windows ends the run with exit code 29.
#pragma once

#include <vector>

#include "core/engine_context.h"

namespace kvx::checks {

inline constexpr char16_t kBypassChecksSwitch[] = u"/BYPASSCHECKS";
inline constexpr char16_t kWindowsNotSupportedReason[] =
    u"Your version of Windows is not supported.";

// "/BYPASSCHECKS" turns off the Windows, hardware and prerequisite checks.
bool ChecksBypassed(const SetupSettings& settings);

// Up to Windows 11.9.
bool IsKnownWindows(const SystemFacts& facts);

// Refuses a Windows newer than the engine knows, unless NOLIMITOS: or
// "/BYPASSCHECKS" says otherwise.
void CheckWindowsSupport(EngineContext& context);

// Appends to list each comma-separated code of extra that it does not hold yet.
void AppendMissingOsCodes(text::Text& list, text::TextView extra);

// The custom prerequisites' own NOINSTALLOS: codes join the installer's list.
// The blocks are read from <PREREQUISITES> when the second settings pass has
// not read them yet; a fault in them is left for that pass to report.
void MergePrerequisiteOsCodes(EngineContext& context);

// True when the expanded NOINSTALLOS: list names this Windows, or the
// processor is an Itanium.
bool IsRefusedWindows(EngineContext& context);

// Ends the run when IsRefusedWindows; nothing under "/BYPASSCHECKS".
void CheckNoInstallOs(EngineContext& context);

}  // namespace kvx::checks
