// The ways the account checks end a run. None of them is reported in
// diagnostic runs; callers test AccountRefusalsSilenced first.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// Arguments exactly "/DIAG".
bool AccountRefusalsSilenced(const EngineContext& context);

// Administrator rights are required (code 30).
[[noreturn]] void RefuseWithoutAdministrator(EngineContext& context);
// An administrator's credentials from a standard account (code 37 when the
// definition allows standard-user installs, else 30).
[[noreturn]] void RefuseAdminFromStandardAccount(EngineContext& context);

enum class IdentityStep { kImpersonate, kRevert };

// Switching to or from the logged-on user's identity failed (code 30).
[[noreturn]] void EndOnIdentityError(EngineContext& context, IdentityStep step,
                                     platform::WinError error);
// Returning from the user's identity failed while looking for that user's token.
[[noreturn]] void RefuseOnRevertDuringSearch(EngineContext& context, platform::WinError error);

}  // namespace kvx::checks
