// Where a link goes: its location keyword, subfolder part and the check boxes
// that can veto it.
#include "install/links_internal.h"

#include <algorithm>

#include "definition/resolve_folders.h"

namespace kvx::install::links {
namespace {

namespace sf = platform::special_folder;

// FindKeyword tests these in this order and keeps the last match, so a later row wins when a
// location contains two keywords.
constexpr LocationKeyword kKeywords[] = {
    {u"DESKTOPUSER", sf::kDesktop, u"DesktopUser", false},
    {u"DESKTOPALL", sf::kCommonDesktopDirectory, u"DesktopALL", true},
    {u"STARTMENUUSER", sf::kStartMenu, u"StartMenuUser", false},
    {u"STARTMENUALL", sf::kCommonStartMenu, u"StartMenuALL", true},
    {u"PROGRAMSUSER", sf::kPrograms, u"ProgramsUser", false},
    {u"PROGRAMSALL", sf::kCommonPrograms, u"ProgramsALL", true},
    {u"STARTUPUSER", sf::kStartup, u"StartupUser", false},
    {u"STARTUPALL", sf::kCommonStartup, u"StartupALL", true},
};

bool Is(const LocationKeyword* keyword, int csidl_user, int csidl_all) {
  return keyword != nullptr && (keyword->csidl == csidl_user || keyword->csidl == csidl_all);
}

// A visible check box that the user cleared.
bool BoxCleared(bool visible, const std::optional<bool>& choice, bool initial) {
  // An unanswered box counts as its initial value, and a hidden box never vetoes anything.
  return visible && !choice.value_or(initial);
}

// A lone backslash is kept: "\" stays "\", while "\Tools\" becomes "\Tools".
Text WithoutTrailingBackslashIfLong(Text part) {
  if (part.size() > 1 && part.back() == u'\\') part.pop_back();
  return part;
}

}  // namespace

// The keyword may appear anywhere in the location, not only at its start.
const LocationKeyword* FindKeyword(TextView upper_location) {
  const LocationKeyword* found = nullptr;
  for (const LocationKeyword& keyword : kKeywords) {
    if (upper_location.find(keyword.word) != text::npos) found = &keyword;
  }
  return found;
}

LinkLocation ParseLocation(TextView location) {
  LinkLocation parsed;
  const Text trimmed = text::Trim(location);
  parsed.upper = text::ToUpper(trimmed);
  parsed.keyword = FindKeyword(parsed.upper);
  if (parsed.keyword == nullptr) {
    parsed.folder = definition::WithoutTrailingBackslash(trimmed);
    return parsed;
  }
  const TextView word = parsed.keyword->word;
  // Cutting starts after the first occurrence of the keyword. For example, "ProgramsUser\Tools\"
  // gives the subfolder "\Tools". The min keeps the cut within the trimmed text.
  const size_t after = parsed.upper.find(word) + word.size();
  parsed.subfolder =
      WithoutTrailingBackslashIfLong(trimmed.substr(std::min(after, trimmed.size())));
  return parsed;
}

bool IsProgramsKeyword(const LocationKeyword* keyword) {
  return Is(keyword, sf::kPrograms, sf::kCommonPrograms);
}

bool LocationVetoed(const EngineContext& context, const LinkLocation& location) {
  const SetupSettings& s = context.settings;
  const bool desktop =
      BoxCleared(s.DESKTOPCHECKVISIBLE, s.DesktopCheckChoice, s.DESKTOPCHECKVALUE);
  const bool start_menu =
      BoxCleared(s.STARTMENUCHECKVISIBLE, s.StartMenuCheckChoice, s.STARTMENUCHECKVALUE);
  const bool programs =
      BoxCleared(s.PROGRAMSCHECKVISIBLE, s.ProgramsCheckChoice, s.PROGRAMSCHECKVALUE);
  const LocationKeyword* keyword = location.keyword;
  if (keyword != nullptr) {
    if (Is(keyword, sf::kDesktop, sf::kCommonDesktopDirectory)) return desktop;
    if (Is(keyword, sf::kStartMenu, sf::kCommonStartMenu)) return start_menu;
    // A cleared Start menu box also vetoes Programs links.
    if (IsProgramsKeyword(keyword)) return programs || start_menu;
    return false;  // the Startup folders have no check box
  }
  // For a plain folder the check is done on the text. A path containing "START MENU" is vetoed by
  // the Start menu box, or by the Programs box when it also contains "PROGRAMS". A path containing
  // "DESKTOP" is vetoed by the desktop box, e.g. "C:\Users\X\DESKTOP\TOOLS".
  const Text& upper = location.upper;
  if (text::Contains(upper, u"START MENU")) {
    if (start_menu || (programs && text::Contains(upper, u"PROGRAMS"))) return true;
  }
  return desktop && text::Contains(upper, u"DESKTOP");
}

}  // namespace kvx::install::links
