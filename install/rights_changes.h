// User rights and privileges granted or removed through the Local Security
// Authority: the MODIFYRIGHTS phase of the install and the undo lines the
// uninstaller applies.
#pragma once

#include <optional>

#include "core/engine_context.h"

namespace kvx::install {

// The SID text of a well-known group name ("USERS" -> "S-1-5-32-545"),
// compared upper-cased; nullopt for any other name, "CURRENT USER" included.
std::optional<text::Text> WellKnownAccountSid(text::TextView name);
// The account "CURRENT USER" stands for: the logged-on user's name while the
// engine works on that user's behalf, otherwise the engine's own account.
text::Text CurrentUserAccount(const EngineContext& context);
// A right written in any letter case, in the letter case Windows uses.
text::Text StandardRightName(text::TextView right);

enum class RightCheck { kDoesNotHave = 0, kHas = 1, kUnknown = 2 };

// Whether the account holds the right. The account is qualified on the way:
// a SID text becomes DOMAIN\name, a bare name computer\name.
RightCheck AccountHasRight(EngineContext& context, text::Text& account, text::TextView right);
// Grants (add) or removes one right; a SID text account becomes DOMAIN\name.
bool ChangeAccountRight(EngineContext& context, bool add, text::Text& account,
                        text::TextView right);

// Phase: every MODIFYRIGHTS statement, its record left as the uninstall must
// undo it (direction reversed, account qualified, or emptied: nothing to undo).
void ProcessRightsChanges(EngineContext& context);

}  // namespace kvx::install
