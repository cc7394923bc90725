/*
 * Finds the console user's primary token by duplicating the tokens of processes in the active
 * console session. It keeps the first token whose identity sees a profile folder other than the
 * engine's own. TokenCandidates filters and orders the processes, explorer.exe first.
 * FindLoggedOnUserToken tries them in turn, closes tokens of the engine's own account, and stops
 * at once on a failed revert. On success it stores the token in context.account.UserToken and
 * reports the profile write test and temp folder in the result.
 */
#include "checks/accounts_user_token.h"

#include <algorithm>

namespace kvx::checks {
namespace {

using platform::ProcessEntry;
using platform::TokenHandle;
using text::Text;

constexpr size_t kMaxCandidates = 97;

bool IsExplorer(const ProcessEntry& process) {
  return text::EqualsNoCase(process.name, u"EXPLORER.EXE");
}

void Collect(std::vector<ProcessEntry>& collected, ProcessEntry process) {
  // Below the cap every process is kept. At the cap an explorer.exe replaces the first
  // non-explorer entry, and once every entry is explorer.exe, further ones are dropped.
  if (collected.size() < kMaxCandidates) {
    collected.push_back(std::move(process));
    return;
  }
  if (!IsExplorer(process)) return;
  auto other = std::find_if(collected.begin(), collected.end(),
                            [](const ProcessEntry& p) { return !IsExplorer(p); });
  if (other != collected.end()) *other = std::move(process);
}

Text WithoutOneTrailingBackslash(Text path) {
  // Only one trailing backslash is removed: 'C:\Temp\' becomes 'C:\Temp'.
  if (!path.empty() && path.back() == u'\\') path.pop_back();
  return path;
}

Text UserVariable(platform::Security& security, TokenHandle token, text::TextView name) {
  const Text reference = u"%" + Text(name) + u"%";
  Text value;
  // A reference that comes back unchanged counts as unset, the same as a failed expansion.
  if (!security.ExpandForUser(token, reference, value) || value == reference) return {};
  return value;
}

Text UserTempFolder(platform::Security& security, TokenHandle token) {
  Text temp = UserVariable(security, token, u"TMP");
  if (temp.empty()) temp = UserVariable(security, token, u"TEMP");
  return WithoutOneTrailingBackslash(std::move(temp));
}

enum class TokenOwner { kOtherUser, kSameUser, kRevertFailed };

// The token belongs to another user when that identity sees a profile folder
// other than the engine's own.
TokenOwner CompareProfiles(platform::Security& security, TokenHandle token,
                           UserTokenSearch& result, Text& user_profile) {
  // If impersonation fails, the token is treated as the engine's own and skipped.
  if (security.ImpersonateLoggedOnUser(token) != 0) return TokenOwner::kSameUser;
  user_profile = security.ProfileFolder();
  // The engine must revert before reading its own profile; the profile seen under the token is
  // kept in user_profile.
  result.revert_error = security.RevertToSelf();
  if (result.revert_error != 0) return TokenOwner::kRevertFailed;
  const Text own_profile = security.ProfileFolder();
  // An empty profile on either side counts as the same user, so the token is skipped.
  const bool differ = !user_profile.empty() && !own_profile.empty() &&
                      !text::EqualsNoCase(user_profile, own_profile);
  return differ ? TokenOwner::kOtherUser : TokenOwner::kSameUser;
}

}  // namespace

std::vector<ProcessEntry> TokenCandidates(std::vector<ProcessEntry> processes,
                                          uint32_t console_session) {
  std::vector<ProcessEntry> collected;
  for (ProcessEntry& process : processes) {
    if (process.session != console_session || !process.token_queryable) continue;
    Collect(collected, std::move(process));
  }
  // stable_partition keeps the collection order within both the explorer and non-explorer groups.
  std::stable_partition(collected.begin(), collected.end(), IsExplorer);
  return collected;
}

UserTokenSearch FindLoggedOnUserToken(EngineContext& context) {
  UserTokenSearch result;
  platform::Security& security = *context.platform.security;
  std::vector<ProcessEntry> processes;
  if (security.ListProcesses(processes) != 0) {
    result.outcome = TokenSearch::kListUnreadable;
    return result;
  }
  for (const ProcessEntry& process :
       TokenCandidates(std::move(processes), security.ActiveConsoleSessionId())) {
    TokenHandle token = 0;
    // Processes whose token cannot be duplicated are skipped.
    if (security.DuplicateProcessToken(process.id, token) != 0) continue;
    Text user_profile;
    const TokenOwner owner = CompareProfiles(security, token, result, user_profile);
    if (owner == TokenOwner::kRevertFailed) {
      security.CloseToken(token);
      result.outcome = TokenSearch::kRevertFailed;
      return result;
    }
    if (owner == TokenOwner::kSameUser) {
      security.CloseToken(token);
      continue;
    }
    // The token now belongs to the account and is not closed here.
    context.account.UserToken = token;
    result.outcome = TokenSearch::kFound;
    result.profile_writable = context.files.FolderWriteTest(user_profile, 3);
    result.temp_folder = UserTempFolder(security, token);
    return result;
  }
  // No candidate matched, so the outcome stays kNotFound.
  return result;
}

}  // namespace kvx::checks
