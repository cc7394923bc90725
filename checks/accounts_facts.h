// Who runs the engine and who is logged on at the console, and the state of
// user-account control. Every failing query yields an unknown value.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// LoggedOnUserStatus when nothing could be learned about the console user.
inline constexpr int kStatusUnknown = 2;

// IsAdmin, AccountName, LoggedOnUser and LoggedOnUserStatus.
void ReadAccountFacts(EngineContext& context);

// "SERVER\SERVER\name" as WMI may report a local account becomes "SERVER\name".
text::Text CollapseRepeatedDomain(text::TextView name);

// UacState: the EnableLUA switch (0, 1, unknown) by the shell's administrator
// test (not admin, admin, unknown); -1 before Windows 6.0.
int ReadUacState(EngineContext& context);

// The user-account-control switch read as on.
inline bool UacSwitchOn(int uac_state) { return uac_state >= 3 && uac_state <= 5; }

}  // namespace kvx::checks
