// Link scopes: all users' or the current user's folders, switched for every
// link at once, and checked before the wizard offers the switch.
#include <utility>
#include <vector>

#include "definition/resolve_folders.h"
#include "install/links.h"
#include "core/run_end.h"

namespace kvx::install {
namespace {

using text::Text;

struct ScopeKeywords {
  const char16_t* all_users;
  const char16_t* user;
};
constexpr ScopeKeywords kKeywordPairs[] = {{u"DESKTOPALL", u"DESKTOPUSER"},
                                           {u"STARTMENUALL", u"STARTMENUUSER"},
                                           {u"PROGRAMSALL", u"PROGRAMSUSER"},
                                           {u"STARTUPALL", u"STARTUPUSER"}};
// Shell folders by CSIDL: the all-users folder and the user's counterpart.
constexpr std::pair<int, int> kFolderPairs[] = {{0x19, 0x00}, {0x16, 0x0B}, {0x17, 0x02},
                                                {0x18, 0x07}, {0x1F, 0x06}, {0x2E, 0x05},
                                                {0x2D, 0x15}, {0x23, 0x1A}};

constexpr char16_t kMixedScopesMessage[] =
    u"ERROR: You currently have specified both ALL and USER shortcut/link locations. This is not "
    u"recommended - you should pick one or the other. Normally Setup will allow a mixture "
    u"(though not recommended) but because you have specified the SHOWLINKCHANGEOPTION:1 "
    u"setting, you cannot continue. Setup will now end.";
constexpr char16_t kNoKeywordMessage[] =
    u"ERROR: You specified to use the SHOWLINKCHANGEOPTION:1, but in order for this to work, you "
    u"must have at least 1 shortcut/link location that uses one of the built-in keywords "
    u"(DesktopALL, DesktopUser, ProgramsALL, etc.) Setup will now end.";

// The upper-case text to find and its replacement.
struct Replacement {
  Text from;
  Text to;
};

std::vector<Replacement> ScopeReplacements(EngineContext& context, LinkScopeSwitch mode) {
  const bool to_user = mode == LinkScopeSwitch::kToCurrentUser;
  std::vector<Replacement> replacements;
  for (const auto& pair : kKeywordPairs) {
    replacements.push_back(to_user ? Replacement{pair.all_users, pair.user}
                                   : Replacement{pair.user, pair.all_users});
  }
  for (const auto& [all_users, user] : kFolderPairs) {
    const Text all_users_folder = definition::ShellFolder(context, all_users);
    const Text user_folder = definition::ShellFolder(context, user);
    if (all_users_folder.empty() || user_folder.empty()) continue;
    const Text& from = to_user ? all_users_folder : user_folder;
    const Text& to = to_user ? user_folder : all_users_folder;
    replacements.push_back({text::ToUpper(definition::WithoutTrailingBackslash(from)),
                            definition::WithoutTrailingBackslash(to)});
  }
  return replacements;
}

void Replace(Text& location, const Replacement& replacement) {
  const Text trimmed = text::Trim(location);
  const size_t at = text::ToUpper(trimmed).find(replacement.from);
  if (at == text::npos) return;
  location = replacement.to + trimmed.substr(at + replacement.from.size());
}

bool UsesAnyOf(const std::vector<Text>& upper_locations, bool all_users) {
  for (const Text& location : upper_locations) {
    for (const auto& pair : kKeywordPairs) {
      if (text::Contains(location, all_users ? pair.all_users : pair.user)) return true;
    }
  }
  return false;
}

[[noreturn]] void EndForLinkScopes(EngineContext& context, text::TextView message) {
  FatalEnd(context, message, message, ExitCode::kDefinitionError,
                    FatalDisplay::kEveryMode);
}

}  // namespace

void SwitchLinkScope(EngineContext& context, LinkScopeSwitch mode) {
  if (context.items.links.empty()) return;
  const std::vector<Replacement> replacements = ScopeReplacements(context, mode);
  for (auto& link : context.items.links) {
    for (const Replacement& replacement : replacements) Replace(link.location, replacement);
  }
}

void ValidateLinkScopes(EngineContext& context) {
  std::vector<Text> upper_locations;
  for (const auto& link : context.items.links) {
    upper_locations.push_back(text::ToUpper(text::Trim(link.location)));
  }
  const bool all_users = UsesAnyOf(upper_locations, true);
  const bool user = UsesAnyOf(upper_locations, false);
  const bool option = context.settings.SHOWLINKCHANGEOPTION;
  if (all_users && user && option) EndForLinkScopes(context, kMixedScopesMessage);
  // Mixed scopes have no single scope to offer a switch from.
  context.settings.LinkScope = all_users == user ? Text() : all_users ? u"ALL" : u"USER";
  if (context.settings.LinkScope.empty() && option) EndForLinkScopes(context, kNoKeywordMessage);
}

}  // namespace kvx::install
