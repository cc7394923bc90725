// Working on behalf of the logged-on standard user: whether the engine does
// so, switching the thread to that user's identity and back, and what reads
// in that identity. Callers start only while the identity is off.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// The account evaluation decided to act for the logged-on standard user.
inline bool ImpersonationWanted(const EngineContext& context) {
  return context.account.Impersonation;
}

inline bool Impersonating(const EngineContext& context) { return context.account.Impersonating; }

// Switches to the user's saved token; a failure ends the run (code 30)
// except in diagnostic runs. Logged when the install log is open.
void StartImpersonation(EngineContext& context);
// Returns to the engine's own identity; a failure ends the run the same way.
void EndImpersonation(EngineContext& context);

// %NAME% expanded in the logged-on user's environment; empty when the
// variable is not set there (the reference comes back unchanged).
text::Text UserEnvironmentValue(EngineContext& context, text::TextView name);

// Closes the saved token; the end of the run calls it.
void CloseUserToken(EngineContext& context);

}  // namespace kvx::checks
