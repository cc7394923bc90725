// Working on behalf of the logged-on standard user: whether the engine does so,
// whether the user's identity is on right now, and what reads in that identity.
// The token handling itself joins with the account evaluation; until then the
// switches only keep the state, so the brackets around them are in place.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

// The account evaluation decided to act for the logged-on standard user.
inline bool ImpersonationWanted(const EngineContext& context) {
  return context.account.Impersonation;
}

inline bool Impersonating(const EngineContext& context) { return context.account.Impersonating; }

inline void StartImpersonation(EngineContext& context) { context.account.Impersonating = true; }

inline void EndImpersonation(EngineContext& context) { context.account.Impersonating = false; }

// %NAME% expanded in the logged-on user's environment; empty when the
// variable is not set there (the reference comes back unchanged).
inline text::Text UserEnvironmentValue(EngineContext& context, text::TextView name) {
  const text::Text reference = u"%" + text::Text(name) + u"%";
  text::Text expanded = context.platform.system.ExpandEnvironmentStrings(reference);
  return expanded == reference ? text::Text() : expanded;
}

}  // namespace kvx::checks
