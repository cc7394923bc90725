#include "definition/placeholders_failure.h"
#include "definition/program_paths.h"
#include "folders_fixture.h"

namespace kvx::testing {
namespace {

class ProgramPathsTest : public FolderFieldsTest {
 protected:
  ProgramPathsTest() {
    context.folders.ProgramFolder = u"C:\\Apps\\Demo";
    context.settings.OldFolder = u"C:\\Old";
    context.folders.AccessFolder = u"C:\\Office";
    context.folders.AccessBits = u"64";
  }
};

TEST_F(ProgramPathsTest, ProgramStageFillsEveryItemKindAndEveryOccurrence) {
  auto& items = context.items;
  items.install_items.push_back({u"src", u"<PROGRAMFOLDER>\\a;<programfolder>\\b"});
  items.upgrade_files.push_back({u"<UPGRADEFOLDER>\\x", u"<PROGRAMFOLDER>\\x"});
  definition::LinkItem link;
  link.target = u"<PROGRAMFOLDER>\\a.exe";
  link.location = u"<UPGRADEFOLDER>";
  link.icon_file = u"<PROGRAMFOLDER>\\a.ico";
  link.arguments = u"/data \"<PROGRAMFOLDER>\\d\"";
  items.links.push_back(link);
  items.run_programs.push_back({u"<PROGRAMFOLDER>\\run.exe <ACCESSFOLDER>"});
  items.kept_files = {u"<PROGRAMFOLDER>\\keep.dat"};
  context.settings.OPENREADME = u"<PROGRAMFOLDER>\\readme.txt";
  definition::InsertProgramPaths(context, false);
  EXPECT_EQ(items.install_items[0].target_path, u"C:\\Apps\\Demo\\a;C:\\Apps\\Demo\\b");
  EXPECT_EQ(items.upgrade_files[0].source, u"C:\\Old\\x");
  EXPECT_EQ(items.upgrade_files[0].target, u"C:\\Apps\\Demo\\x");
  EXPECT_EQ(items.links[0].target, u"C:\\Apps\\Demo\\a.exe");
  EXPECT_EQ(items.links[0].location, u"C:\\Old");
  EXPECT_EQ(items.links[0].icon_file, u"C:\\Apps\\Demo\\a.ico");
  EXPECT_EQ(items.links[0].arguments, u"/data \"C:\\Apps\\Demo\\d\"");
  EXPECT_EQ(items.run_programs[0].command, u"C:\\Apps\\Demo\\run.exe <ACCESSFOLDER>");
  EXPECT_EQ(items.kept_files[0], u"C:\\Apps\\Demo\\keep.dat");
  EXPECT_EQ(context.settings.OPENREADME, u"C:\\Apps\\Demo\\readme.txt");
}

TEST_F(ProgramPathsTest, AccessStageFillsOnlyAccessPlaceholders) {
  context.items.run_programs.push_back({u"<ACCESSFOLDER>\\a <FUNCTION:ACCNUMBIT> <PROGRAMFOLDER>"});
  definition::InsertProgramPaths(context, true);
  EXPECT_EQ(context.items.run_programs[0].command, u"C:\\Office\\a 64 <PROGRAMFOLDER>");
}

TEST_F(ProgramPathsTest, EmptyValueLeavesItsPlaceholder) {
  context.settings.OldFolder.clear();
  context.items.kept_files = {u"<UPGRADEFOLDER>\\x"};
  definition::InsertProgramPaths(context, false);
  EXPECT_EQ(context.items.kept_files[0], u"<UPGRADEFOLDER>\\x");
}

TEST_F(ProgramPathsTest, SystemFoldersOfUninstallLinesCarryTheirView) {
  context.items.uninstall_files = {u"<SYSTEMFOLDER64BIT>\\a.dll", u"<SYSTEMFOLDER32BIT>\\b.dll"};
  definition::InsertProgramPaths(context, false);
  EXPECT_EQ(context.items.uninstall_files[0], u"<64BIT>C:\\Windows\\System32\\a.dll");
  EXPECT_EQ(context.items.uninstall_files[1], u"<32BIT>C:\\Windows\\System32\\b.dll");
}

TEST_F(ProgramPathsTest, AclSystemFoldersFollowBitnessAndForce) {
  struct Case {
    bool force, install64, registry64;
    const char16_t* expected64;
  } cases[] = {
      {false, false, false, u"C:\\Windows\\Sysnative"},
      {false, true, false, u"C:\\Windows\\Sysnative"},
      {false, true, true, u"C:\\Windows\\System32"},
      {true, false, false, u"C:\\Windows\\System32"},
  };
  for (const auto& c : cases) {
    context.settings.ACLFORCE64USE = c.force;
    context.settings.INSTALLAS64BIT = c.install64;
    context.settings.PROCESSREGISTRYAS64BIT = c.registry64;
    EXPECT_EQ(definition::SettleAclSystemFolders(context, u"<SYSTEMFOLDER64BIT>"), c.expected64);
  }
  EXPECT_EQ(definition::SettleAclSystemFolders(context, u"<SYSTEMFOLDER32BIT>"),
            u"C:\\Windows\\SysWOW64");
}

TEST_F(ProgramPathsTest, FailureEndsWithProgramPathsError) {
  try {
    definition::EndWithProgramPathsError(context, 53, u"File not found");
    FAIL();
  } catch (const SetupEnded& ended) {
    EXPECT_EQ(ended.code, ExitCode::kProgramPathsError);
  }
  EXPECT_EQ(context.settings.MessageText,
            u"Setup error: An error occurred while working with the folders on your computer "
            u"(programpaths error). Setup has been aborted.");
  ASSERT_EQ(sim.ui.shown.size(), 1u);
}

}  // namespace
}  // namespace kvx::testing
