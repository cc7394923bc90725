// The primary token of the user logged on at the console, found through one
// of that user's processes in the active console session.
#pragma once

#include "core/engine_context.h"

namespace kvx::checks {

enum class TokenSearch { kFound, kNotFound, kListUnreadable, kRevertFailed };

struct UserTokenSearch {
  TokenSearch outcome = TokenSearch::kNotFound;
  bool profile_writable = false;  // the user's profile folder passed the write test
  text::Text temp_folder;         // the user's TMP, else TEMP; empty when unknown
  platform::WinError revert_error = 0;
};

// Keeps the token found in context.account.UserToken; tokens of the engine's
// own account are closed again.
UserTokenSearch FindLoggedOnUserToken(EngineContext& context);

// The processes to try, in order: the console session's with a readable
// token, at most 97 of them (explorer.exe displacing others beyond that),
// explorer.exe first.
std::vector<platform::ProcessEntry> TokenCandidates(std::vector<platform::ProcessEntry> processes,
                                                    uint32_t console_session);

}  // namespace kvx::checks
