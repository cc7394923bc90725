// Where an all-users install puts its shortcuts: the command line's scope
// switches, and the check the link-change option needs.
#include <string>

#include "tests/unit/startup/startup_fixture.h"

namespace kvx::testing {
namespace {

constexpr char16_t kUserDesktopLink[] = u"C:\\Users\\User\\Desktop\\Demo.lnk";
constexpr char16_t kPublicDesktopLink[] = u"C:\\Users\\Public\\Desktop\\Demo.lnk";

std::string DefinitionWithLinks(const std::string& gui, const std::string& links) {
  return "<PROGRAMINFO>\r\nNAME:Demo App\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n<GUI>\r\n" + gui +
         "</GUI>\r\n<INSTALL>\r\napp.exe<TO><PROGRAMFOLDER>\r\n</INSTALL>\r\n<LINKS>\r\n" + links +
         "</LINKS>\r\n";
}

struct ScopeCase {
  const char* name;
  const char16_t* arguments;
  const char* links;
  const char16_t* present;
  const char16_t* absent;
};

class ShortcutScopeTest : public StartupTest, public ::testing::WithParamInterface<ScopeCase> {};

TEST_P(ShortcutScopeTest, CommandLineMovesEveryShortcut) {
  const ScopeCase& c = GetParam();
  EmbedDefinition(DefinitionWithLinks("", c.links));
  SetArguments(c.arguments);
  ASSERT_EQ(Run(), ExitCode::kSuccess) << Utf16LeToUtf8(TempFile(u"kvxreturnerror.dat"));
  EXPECT_TRUE(sim.files.Exists(c.present)) << c.name;
  EXPECT_FALSE(sim.files.Exists(c.absent)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ShortcutScopeTest,
    ::testing::Values(
        ScopeCase{"none", u"/VERYSILENT",
                  "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopALL<NAME>Demo\r\n", kPublicDesktopLink,
                  kUserDesktopLink},
        ScopeCase{"current user", u"/VERYSILENT /CURRENTUSER",
                  "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopALL<NAME>Demo\r\n", kUserDesktopLink,
                  kPublicDesktopLink},
        ScopeCase{"all users", u"/VERYSILENT /ALLUSERS",
                  "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopUser<NAME>Demo\r\n",
                  kPublicDesktopLink, kUserDesktopLink},
        ScopeCase{"all users last", u"/VERYSILENT /ALLUSERS /CURRENTUSER",
                  "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopALL<NAME>Demo\r\n",
                  kPublicDesktopLink, kUserDesktopLink}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) ch = ch == ' ' ? '_' : ch;
      return name;
    });

TEST_F(ShortcutScopeTest, LinkChangeOptionRefusesMixedScopes) {
  EmbedDefinition(DefinitionWithLinks("SHOWLINKCHANGEOPTION:1\r\n",
                                      "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopALL<NAME>A\r\n"
                                      "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopUser<NAME>B\r\n"));
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kDefinitionError);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_NE(sim.ui.shown[0].message.find(u"both ALL and USER shortcut/link locations"),
            std::u16string::npos);
  EXPECT_FALSE(sim.files.Exists(u"C:\\Program Files (x86)\\Demo App 1.0"));
}

// "/CURRENTUSER" first: the check sees the locations the run will use.
TEST_F(ShortcutScopeTest, LinkChangeOptionChecksTheSwitchedLocations) {
  EmbedDefinition(DefinitionWithLinks("SHOWLINKCHANGEOPTION:1\r\n",
                                      "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopALL<NAME>Demo\r\n"));
  SetArguments(u"/VERYSILENT /CURRENTUSER");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  EXPECT_EQ(context->settings.LinkScope, u"USER");
  EXPECT_TRUE(sim.files.Exists(kUserDesktopLink));
}

// Elevated with an administrator's credentials from a standard user's desktop:
// the shortcuts go to all users and the link-change option no longer applies.
TEST_F(ShortcutScopeTest, AdministratorInstallForAllUsersFromAStandardDesktop) {
  sim.security.UseAdminCredentialsOnStandardDesktop();
  std::string definition = DefinitionWithLinks(
      "SHOWLINKCHANGEOPTION:1\r\n", "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopUser<NAME>Demo\r\n"
                                   "<PROGRAMFOLDER>\\app.exe<LOCATION>DesktopALL<NAME>Tool\r\n");
  definition.insert(definition.find("<GUI>"),
                    "<PREREQUISITES>\r\nADMINBYNONADMIN:3\r\n</PREREQUISITES>\r\n");
  EmbedDefinition(definition);
  SetArguments(u"/VERYSILENT /CURRENTUSER");
  ASSERT_EQ(Run(), ExitCode::kSuccess) << Utf16LeToUtf8(TempFile(u"kvxreturnerror.dat"));
  EXPECT_EQ(context->account.InstallMode, 3);
  EXPECT_TRUE(sim.files.Exists(kPublicDesktopLink));
  EXPECT_TRUE(sim.files.Exists(u"C:\\Users\\Public\\Desktop\\Tool.lnk"));
  EXPECT_FALSE(sim.files.Exists(kUserDesktopLink));
}

}  // namespace
}  // namespace kvx::testing
