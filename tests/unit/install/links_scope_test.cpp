/*
 * Tests for two link-scope steps of the install. The first, SwitchLinkScope, rewrites each link
 * location between its all-users and current-user form, for both location keywords and full shell
 * folder paths. The second, ValidateLinkScopes, reads the scopes of all links and sets LinkScope
 * to ALL or USER. It ends setup with a definition error only when SHOWLINKCHANGEOPTION is on and
 * the links are mixed or carry no keyword. Each test adds links through the LinksTest fixture and
 * calls the step directly.
 */
#include "core/exit_code.h"
#include "tests/unit/install/links_fixture.h"

namespace kvx::testing {
namespace {

using install::LinkScopeSwitch;
using text::Text;

// One switch case: a mode, a link location, and the exact location expected after the switch.
struct SwitchCase {
  LinkScopeSwitch mode;
  const char16_t* location;
  const char16_t* switched;
};

class SwitchLinkScopeTest : public LinksTest, public ::testing::WithParamInterface<SwitchCase> {};

// The cases show that a rewritten keyword comes back upper-cased with its subfolder kept, for
// example " DesktopALL\Tools" becoming "DESKTOPUSER\Tools". A location already in the target
// scope, or a path under no known shell folder such as "C:\Links", keeps its original text.
TEST_P(SwitchLinkScopeTest, RewritesKeywordsAndShellFolders) {
  AddLink(kProgram, GetParam().location, u"Tool");
  install::SwitchLinkScope(context, GetParam().mode);
  EXPECT_EQ(context.items.links[0].location, GetParam().switched);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SwitchLinkScopeTest,
    ::testing::Values(
        SwitchCase{LinkScopeSwitch::kToCurrentUser, u" DesktopALL\\Tools", u"DESKTOPUSER\\Tools"},
        SwitchCase{LinkScopeSwitch::kToCurrentUser, u"programsall", u"PROGRAMSUSER"},
        SwitchCase{LinkScopeSwitch::kToCurrentUser, u"StartupUser", u"StartupUser"},
        SwitchCase{LinkScopeSwitch::kToAllUsers, u"StartMenuUser\\A", u"STARTMENUALL\\A"},
        SwitchCase{LinkScopeSwitch::kToAllUsers, u"StartupUser", u"STARTUPALL"},
        SwitchCase{LinkScopeSwitch::kToCurrentUser, u"c:\\users\\public\\desktop\\Tools",
                   u"C:\\Users\\User\\Desktop\\Tools"},
        SwitchCase{LinkScopeSwitch::kToAllUsers, u"C:\\Users\\User\\Desktop",
                   u"C:\\Users\\Public\\Desktop"},
        SwitchCase{LinkScopeSwitch::kToCurrentUser,
                   u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\App",
                   u"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start "
                   u"Menu\\Programs\\App"},
        SwitchCase{LinkScopeSwitch::kToAllUsers, u"C:\\Users\\User\\Documents\\Links",
                   u"C:\\Users\\Public\\Documents\\Links"},
        SwitchCase{LinkScopeSwitch::kToCurrentUser, u"C:\\Links", u"C:\\Links"}));

TEST_F(LinksTest, SwitchSkipsAPairTheShellCannotName) {
  // Emptying this special-folder entry leaves the shell with no path for one side of the desktop
  // pair. The expectations show that the path form is then left untouched, while the keyword form
  // still switches.
  sim.system.special_folders[0x19] = u"";
  AddLink(kProgram, u"C:\\Users\\Public\\Desktop", u"Tool");
  AddLink(kProgram, u"DesktopALL", u"Tool");
  install::SwitchLinkScope(context, LinkScopeSwitch::kToCurrentUser);
  EXPECT_EQ(context.items.links[0].location, u"C:\\Users\\Public\\Desktop");
  EXPECT_EQ(context.items.links[1].location, u"DESKTOPUSER");
}

// The expected scope is checked only when the case does not end setup, so ending cases carry an
// empty scope.
struct ScopeCase {
  const char* name;
  std::vector<const char16_t*> locations;
  bool option;
  const char16_t* scope;
  bool ends;
};

class ValidateLinkScopesTest : public LinksTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(ValidateLinkScopesTest, SetsTheScopeOrEnds) {
  const ScopeCase& c = GetParam();
  for (const char16_t* location : c.locations) AddLink(kProgram, location, u"Tool");
  context.settings.SHOWLINKCHANGEOPTION = c.option;
  bool ended = false;
  // The step signals the end of setup by throwing SetupEnded, and its code must be the definition
  // error.
  try {
    install::ValidateLinkScopes(context);
  } catch (const SetupEnded& end) {
    ended = true;
    EXPECT_EQ(end.code, ExitCode::kDefinitionError);
  }
  EXPECT_EQ(ended, c.ends);
  // An ending case shows exactly one message, and a passing case shows none.
  EXPECT_EQ(sim.ui.shown.size(), c.ends ? 1u : 0u);
  if (!c.ends) EXPECT_EQ(context.settings.LinkScope, c.scope);
}

// The cases show that links with no keyword, such as "C:\Links", do not disturb a keyword scope. A
// set with no keyword at all, or with mixed keywords, ends setup only with the option on.
// Otherwise the scope stays empty and setup goes on.
INSTANTIATE_TEST_SUITE_P(
    Scopes, ValidateLinkScopesTest,
    ::testing::Values(
        ScopeCase{"AllUsers", {u"DesktopALL", u"ProgramsAll\\X", u"C:\\Links"}, true, u"ALL",
                  false},
        ScopeCase{"CurrentUser", {u"startupuser"}, true, u"USER", false},
        ScopeCase{"MixedWithOption", {u"DesktopALL", u"ProgramsUser"}, true, u"", true},
        ScopeCase{"MixedWithoutOption", {u"DesktopALL", u"ProgramsUser"}, false, u"", false},
        ScopeCase{"NoKeywordWithOption", {u"C:\\Links"}, true, u"", true},
        ScopeCase{"NoKeywordWithoutOption", {u"C:\\Links"}, false, u"", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The message text is kept in MessageText before the throw, so the test can read it afterwards.
TEST_F(LinksTest, MixedScopesMessageNamesTheOption) {
  AddLink(kProgram, u"DesktopALL", u"A");
  AddLink(kProgram, u"DesktopUser", u"B");
  context.settings.SHOWLINKCHANGEOPTION = true;
  EXPECT_THROW(install::ValidateLinkScopes(context), SetupEnded);
  EXPECT_EQ(context.settings.MessageText,
            u"ERROR: You currently have specified both ALL and USER shortcut/link locations. This "
            u"is not recommended - you should pick one or the other. Normally Setup will allow a "
            u"mixture (though not recommended) but because you have specified the "
            u"SHOWLINKCHANGEOPTION:1 setting, you cannot continue. Setup will now end.");
}

}  // namespace
}  // namespace kvx::testing
