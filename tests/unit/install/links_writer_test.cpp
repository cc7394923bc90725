/*
 * Tests for the link writer CreateShellLink and for how the link phase turns an item's window
 * state and icon index into shell link data. The writer takes the link path, target, working
 * folder, arguments, icon path, icon index and show command. It returns false without writing when
 * it cannot make the link.
 */
#include "install/links_internal.h"
#include "tests/unit/install/links_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;

// The working folder is passed empty, so it is taken from the target's folder. The description is
// the link's file name without its extension, whatever the case of that extension.
TEST_F(LinksTest, ShellLinkTakesDescriptionAndWorkingFolderFromItsPaths) {
  const Text link = Text(kUserDesktop) + u"\\My Tool.LNK";
  ASSERT_TRUE(install::links::CreateShellLink(context, link, kProgram, u"", u"-a",
                                              u"C:\\Icons\\i.ico", 4, 7));
  const platform::ShellLinkData data = ReadLink(link);
  EXPECT_EQ(data.description, u"My Tool");
  EXPECT_EQ(data.working_folder, kProgramFolder);
  EXPECT_EQ(data.arguments, u"-a");
  EXPECT_EQ(data.icon_path, u"C:\\Icons\\i.ico");
  EXPECT_EQ(data.icon_index, 4);
  EXPECT_EQ(data.show_command, 7);
  EXPECT_TRUE(sim.files.Exists(link));
}

// An empty link path or an empty target is refused before any shell link is written.
TEST_F(LinksTest, ShellLinkNeedsPathAndTarget) {
  EXPECT_FALSE(install::links::CreateShellLink(context, u"", kProgram, u"", u"", u"", 0, 1));
  EXPECT_FALSE(install::links::CreateShellLink(context, u"C:\\a.lnk", u"", u"", u"", u"", 0, 1));
  EXPECT_EQ(sim.shell.ShellLinkCount(), 0u);
}

// The link's folder does not exist, so the write fails and reading the link back gives a non-zero
// error.
TEST_F(LinksTest, ShellLinkIntoAMissingFolderFails) {
  EXPECT_FALSE(install::links::CreateShellLink(context, u"C:\\Nowhere\\a.lnk", kProgram, u"C:\\W",
                                               u"", u"", 0, 1));
  platform::ShellLinkData data;
  EXPECT_NE(sim.shell.ReadShellLink(u"C:\\Nowhere\\a.lnk", data), 0u);
}

struct ShowCase {
  const char16_t* window_state;
  int show_command;
};

class LinkShowCommandTest : public LinksTest, public ::testing::WithParamInterface<ShowCase> {};

// From the cases, window state "5" becomes show command 1, while "3" and "7" pass through
// unchanged. Icon index "3" is parsed to 3, and the icon path comes out as the target.
TEST_P(LinkShowCommandTest, WindowStateBecomesTheShowCommand) {
  auto& link = AddLink(kProgram, u"DesktopUser", u"Tool");
  link.window_state = GetParam().window_state;
  link.icon_index = u"3";
  install::CreateLinks(context);
  const platform::ShellLinkData data = ReadLink(Text(kUserDesktop) + u"\\Tool.lnk");
  EXPECT_EQ(data.show_command, GetParam().show_command);
  EXPECT_EQ(data.icon_path, kProgram);
  EXPECT_EQ(data.icon_index, 3);
}

INSTANTIATE_TEST_SUITE_P(States, LinkShowCommandTest,
                         ::testing::Values(ShowCase{u"5", 1}, ShowCase{u"3", 3},
                                           ShowCase{u"7", 7}));

}  // namespace
}  // namespace kvx::testing
