// Links that start without an elevation prompt: which links get a hidden
// elevated task, the task's key lines, the intermediary program written to
// the program folder, and the links pointed at it once their task exists.
#include <algorithm>

#include "install/install_sequence_internal.h"
#include "install/links_internal.h"
#include "tests/unit/install/links_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;

const std::vector<uint8_t> kIntermediaryBytes = {'M', 'Z', 0x90, 0x00, 0x03, 0x00, 'K', 'V', 'X'};
constexpr char16_t kIntermediary[] = u"C:\\Program Files (x86)\\App\\KVXIntermediary.exe";
constexpr char16_t kUninstaller[] = u"C:\\Program Files (x86)\\App\\Uninstall-App.exe";
constexpr char16_t kDataFile[] = u"C:\\Program Files (x86)\\App\\KVXun.dat";

class NoUacLinksTest : public LinksTest {
 protected:
  NoUacLinksTest() {
    context.system.OsMajor = 10;
    context.settings.EngineName = u"Setup.exe";
    context.settings.UNINSTALLERNAME = u"Uninstall-App.exe";
    context.records.UninstallerPath = kUninstaller;
    context.records.UninstallDataPath = kDataFile;
    context.records.UninstallDataNumber = u"0";
    context.account.AccountName = u"PC\\Admin";
    sim.system.named_type_resources[{u"INTERMEDIARY", 12}] = kIntermediaryBytes;
  }

  definition::LinkItem& AddNoUacLink(const Text& target, const Text& name) {
    definition::LinkItem& link = AddLink(target, u"DesktopUser", name);
    link.no_uac = true;
    return link;
  }

  // The install's order: tasks prepared, created, then the links re-pointed.
  void RunTaskSteps() {
    install::links::PrepareNoUacTasks(context);
    install::sequence::ProcessTaskCreateDeleteLoop(context);
    install::links::RepointNoUacLinks(context);
  }

  bool Logged(const std::string& line) {
    const Lines lines = NewLogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// --- which links get tasks ---

struct ConditionCase {
  const char* what;
  uint32_t os_major;
  bool admin;
  bool for_standard_user;
  bool link_uac_admin;
  bool scheduler;
  bool no_uac_link;
  bool prepared;
};

class NoUacConditionTest : public NoUacLinksTest,
                           public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(NoUacConditionTest, PreparesTasksOnlyOnAnAdministratorsInstallWithTheScheduler) {
  const ConditionCase& c = GetParam();
  context.system.OsMajor = c.os_major;
  context.account.IsAdmin = c.admin;
  context.account.Impersonation = c.for_standard_user;
  context.settings.LINKUACADMIN = c.link_uac_admin;
  sim.tasks.SetAvailable(c.scheduler);
  AddLink(kProgram, u"DesktopUser", u"Plain");
  if (c.no_uac_link) AddNoUacLink(kProgram, u"App");
  install::links::PrepareNoUacTasks(context);
  EXPECT_EQ(context.settings.NoUacTasksPrepared, c.prepared) << c.what;
  EXPECT_EQ(context.blocks.tasks.size(), c.prepared ? 1u : 0u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, NoUacConditionTest,
    ::testing::Values(
        ConditionCase{"elevated administrator", 10, true, false, false, true, true, true},
        ConditionCase{"Windows XP", 5, true, false, false, true, true, false},
        ConditionCase{"standard user's own install", 10, false, false, false, true, true, false},
        ConditionCase{"for a standard user, not allowed", 10, true, true, false, true, true, false},
        ConditionCase{"for a standard user, allowed", 10, true, true, true, true, true, true},
        ConditionCase{"scheduler unavailable", 10, true, false, false, false, true, false},
        ConditionCase{"no <NOUAC> link", 10, true, false, false, true, false, false}));

// A program folder that users may change, or rename through a folder above
// it, would let them replace what the elevated task starts.
struct OpenFolderCase {
  const char* what;
  const char16_t* granted;
  uint32_t rights;
  bool prepared;
};

class NoUacOpenFolderTest : public NoUacLinksTest,
                            public ::testing::WithParamInterface<OpenFolderCase> {};

TEST_P(NoUacOpenFolderTest, NoElevatedTasksForAFolderOthersCanChange) {
  const OpenFolderCase& c = GetParam();
  sim.files.GrantUsers(c.granted, c.rights);
  AddNoUacLink(kProgram, u"App");
  install::links::PrepareNoUacTasks(context);
  EXPECT_EQ(context.settings.NoUacTasksPrepared, c.prepared);
}

namespace fr = platform::file_right;
INSTANTIATE_TEST_SUITE_P(
    Folders, NoUacOpenFolderTest,
    ::testing::Values(
        OpenFolderCase{"users_read", u"C:\\Program Files (x86)\\App", fr::kGenericRead, true},
        OpenFolderCase{"users_add_files", u"C:\\Program Files (x86)\\App", fr::kWriteData, false},
        OpenFolderCase{"users_change_the_list", u"C:\\Program Files (x86)\\App", fr::kWriteDac,
                       false},
        OpenFolderCase{"users_rename_inside_the_parent", u"C:\\Program Files (x86)",
                       fr::kDeleteChild, false},
        OpenFolderCase{"users_write_a_sibling_only", u"C:\\Program Files (x86)\\Other",
                       fr::kAll, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(NoUacLinksTest, IdenticalLinksShareATaskAndNamesStayUnique) {
  AddNoUacLink(kProgram, u"App");                       // 0
  AddLink(kProgram, u"DesktopUser", u"Plain");          // 1: no task
  AddNoUacLink(kProgram, u"App").location = u"StartMenuUser";  // 2: same link elsewhere
  AddNoUacLink(u"C:\\Tools\\app.exe", u" app");         // 3: another program, same name
  AddNoUacLink(kProgram, u"App").arguments = u"-safe";  // 4: other arguments
  install::links::PrepareNoUacTasks(context);
  const auto& tasks = context.blocks.tasks;
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(tasks[0].task_name, u"App");
  EXPECT_EQ(tasks[0].link_indexes, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(tasks[1].task_name, u" app - 2");
  EXPECT_EQ(tasks[1].link_indexes, (std::vector<size_t>{3}));
  EXPECT_EQ(tasks[2].task_name, u"App - 3");
  EXPECT_EQ(tasks[2].link_indexes, (std::vector<size_t>{4}));
  for (const auto& task : tasks) {
    EXPECT_EQ(task.name, u"CREATE");
    EXPECT_EQ(task.nado_where, 1);  // the administrator's own identity
  }
}

TEST_F(NoUacLinksTest, AStandardUsersInstallMakesTheTaskInThatUsersIdentity) {
  context.account.Impersonation = true;
  context.settings.LINKUACADMIN = true;
  AddNoUacLink(kProgram, u"App");
  install::links::PrepareNoUacTasks(context);
  ASSERT_EQ(context.blocks.tasks.size(), 1u);
  EXPECT_EQ(context.blocks.tasks[0].nado_where, 0);
}

// --- the task's key lines ---

struct MethodCase {
  int16_t method;
  const char16_t* program;
  const char16_t* arguments;
  const char16_t* working_folder;
};

class NoUacMethodTest : public NoUacLinksTest, public ::testing::WithParamInterface<MethodCase> {};

TEST_P(NoUacMethodTest, TaskTextStartsTheTargetTheMethodsWay) {
  const MethodCase& c = GetParam();
  context.settings.LINKUACMETHOD = c.method;
  AddNoUacLink(kProgram, u"App Tool").arguments = u"-open \"a b.txt\"";
  install::links::PrepareNoUacTasks(context);
  ASSERT_EQ(context.blocks.tasks.size(), 1u);
  const Text expected =
      u"\r\nTaskName:App Tool"
      u"\r\nTaskDesc:Helper task used to start App Tool.  It is only run on demand and is "
      u"required for proper operation - do not delete."
      u"\r\nTaskFolder:\\App"
      u"\r\nTaskAuthor:App Setup"
      u"\r\nActionEXE:" + Text(c.program) +
      u"\r\nActionEXEArgs:" + c.arguments +
      u"\r\nActionEXEWorkingDirectory:" + c.working_folder +
      u"\r\nExecutionTimeLimit:PT0S"
      u"\r\nMultipleInstances:0"
      u"\r\nLogonType:TASK_LOGON_INTERACTIVE_TOKEN"
      u"\r\nHidden:True"
      u"\r\nRunElevated:True"
      u"\r\nNoBatteryStart:False";
  EXPECT_EQ(text::ToUtf8(context.blocks.tasks[0].definition), text::ToUtf8(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, NoUacMethodTest,
    ::testing::Values(
        MethodCase{0, kIntermediary,
                   u"/FTS:\"C:\\Program Files (x86)\\App\\App.exe\" -open \"a b.txt\"",
                   u"C:\\Program Files (x86)\\App"},
        MethodCase{2, u"C:\\Windows\\System32\\cmd.exe",
                   u"/c start \"\" /I /B \"C:\\Program Files (x86)\\App\\App.exe\" -open "
                   u"\"a b.txt\"",
                   u"C:\\Program Files (x86)\\App"},
        MethodCase{1, LinksTest::kProgram, u"-open \"a b.txt\"", u""}));

TEST_F(NoUacLinksTest, TheUninstallersTaskStartsItWithItsDataFile) {
  AddNoUacLink(u"<UNINSTALLPROGRAM>", u"Uninstall App");
  install::links::PrepareNoUacTasks(context);
  ASSERT_EQ(context.blocks.tasks.size(), 1u);
  const Text& lines = context.blocks.tasks[0].definition;
  EXPECT_TRUE(text::Contains(
      lines, u"\r\nActionEXEArgs:/FTS:\"C:\\Program Files (x86)\\App\\Uninstall-App.exe\" "
             u"C:\\Program Files (x86)\\App\\KVXun.dat\r\n"))
      << text::ToUtf8(lines);
}

// --- the whole path: task made, link re-pointed ---

TEST_F(NoUacLinksTest, ALinkWhoseTaskExistsStartsTheIntermediary) {
  AddNoUacLink(kProgram, u"App").arguments = u"-x";
  RunTaskSteps();
  install::CreateLinks(context);

  const auto task = sim.tasks.Find(u"\\App", u"App");
  ASSERT_TRUE(task.has_value());
  EXPECT_EQ(task->exe_path, kIntermediary);
  EXPECT_EQ(task->exe_arguments, u"/FTS:\"C:\\Program Files (x86)\\App\\App.exe\" -x");
  EXPECT_TRUE(task->hidden);
  EXPECT_TRUE(task->run_level_highest);
  ASSERT_EQ(context.records.UninstallTasks.size(), 1u);
  EXPECT_EQ(context.records.UninstallTasks[0].definition,
            u"NADoWhere:ADMIN\r\nTaskName:App\r\nTaskFolder:\\App");

  EXPECT_EQ(sim.files.ReadText(kIntermediary),
            std::string(kIntermediaryBytes.begin(), kIntermediaryBytes.end()));
  EXPECT_TRUE(Placed(kIntermediary));
  const auto link = ReadLink(Text(kUserDesktop) + u"\\App.lnk");
  EXPECT_EQ(link.target, kIntermediary);
  EXPECT_EQ(link.arguments, u"/R:App,\\App /A:C:\\Program Files (x86)\\App\\App.exe -x");
  EXPECT_EQ(link.icon_path, kProgram);  // it keeps the program's icon
  const Lines lines = NewLogLines();
  const Lines expected = {
      " - BEGIN modifying <NOUAC> links to point to KVXIntermediary.exe (to run created tasks)",
      " - Extract the KVXIntermediary program to the program folder",
      " - Success extracting KVXIntermediary program to program folder",
      " - END modifying <NOUAC> links to point to KVXIntermediary.exe (to run created tasks)",
      ""};
  auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
  EXPECT_NE(at, lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " - Success Creating Task (Name: App)"),
            lines.end());
}

struct RepointCase {
  const char* what;
  const char16_t* target;
  const char16_t* arguments;
  const char16_t* icon_file;
  const char16_t* link_target;
  const char16_t* link_arguments;
  const char16_t* link_icon;
};

class NoUacRepointTest : public NoUacLinksTest,
                         public ::testing::WithParamInterface<RepointCase> {};

TEST_P(NoUacRepointTest, PointsTheLinkAtTheIntermediary) {
  const RepointCase& c = GetParam();
  definition::LinkItem& added = AddNoUacLink(c.target, u"Tool");
  added.arguments = c.arguments;
  added.icon_file = c.icon_file;
  RunTaskSteps();
  const definition::LinkItem& link = context.items.links[0];
  EXPECT_EQ(text::ToUtf8(link.target), text::ToUtf8(c.link_target)) << c.what;
  EXPECT_EQ(text::ToUtf8(link.arguments), text::ToUtf8(c.link_arguments)) << c.what;
  EXPECT_EQ(text::ToUtf8(link.icon_file), text::ToUtf8(c.link_icon)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Links, NoUacRepointTest,
    ::testing::Values(
        RepointCase{"no icon", LinksTest::kProgram, u"", u"", kIntermediary,
                    u"/R:Tool,\\App /A:C:\\Program Files (x86)\\App\\App.exe",
                    LinksTest::kProgram},
        RepointCase{"$(Arg0) counts as none", LinksTest::kProgram, u" $(Arg0) ",
                    u"C:\\Icons\\tool.ico", kIntermediary,
                    u"/R:Tool,\\App /A:C:\\Program Files (x86)\\App\\App.exe",
                    u"C:\\Icons\\tool.ico"},
        RepointCase{"uninstaller", u"<UNINSTALLPROGRAM>", u"", u"<UNINSTALLPROGRAM>",
                    kIntermediary, u"/U:Tool,\\App /Z:0", kUninstaller}));

// --- failures ---

TEST_F(NoUacLinksTest, WithoutTheIntermediaryTheLinksStayAsTheyWere) {
  sim.system.named_type_resources.clear();
  AddNoUacLink(kProgram, u"App");
  RunTaskSteps();
  EXPECT_FALSE(sim.files.Exists(kIntermediary));
  EXPECT_EQ(context.items.links[0].target, kProgram);
  EXPECT_TRUE(Logged(" - ERROR: Extracting KVXIntermediary program to program folder. Any "
                     "<NOUAC> Links/Shortcuts will NOT point to task scheduler items."));
  EXPECT_FALSE(Logged(
      " - END modifying <NOUAC> links to point to KVXIntermediary.exe (to run created tasks)"));
  const auto& files = context.records.UninstallFiles;
  EXPECT_EQ(std::find(files.begin(), files.end(), kIntermediary), files.end());
}

TEST_F(NoUacLinksTest, AnIncompletelyWrittenIntermediaryIsRemovedAndNotUsed) {
  // A drive with room for a few bytes only: the file is created, its bytes
  // are not written.
  sim.files.AddDrive(u"D:", 4);
  sim.files.MakeFolder(u"D:\\App");
  context.folders.ProgramFolder = u"D:\\App";
  EXPECT_FALSE(install::links::ExtractIntermediary(context));
  EXPECT_FALSE(sim.files.Exists(u"D:\\App\\KVXIntermediary.exe"));
  EXPECT_TRUE(context.records.UninstallFiles.empty());
}

TEST_F(NoUacLinksTest, AnOlderIntermediaryIsReplaced) {
  sim.files.WriteFile(kIntermediary, "old build of the program");
  EXPECT_TRUE(install::links::ExtractIntermediary(context));
  EXPECT_EQ(sim.files.ReadText(kIntermediary),
            std::string(kIntermediaryBytes.begin(), kIntermediaryBytes.end()));
}

TEST_F(NoUacLinksTest, ALinkWhoseTaskWasNotCreatedKeepsItsOwnTarget) {
  AddNoUacLink(kProgram, u"App").arguments = u"-x";
  install::links::PrepareNoUacTasks(context);
  sim.tasks.FailNextRegistration(platform::win_error::kAccessDenied);
  install::sequence::ProcessTaskCreateDeleteLoop(context);
  install::links::RepointNoUacLinks(context);
  EXPECT_EQ(context.items.links[0].target, kProgram);
  EXPECT_EQ(context.items.links[0].arguments, u"-x");
  EXPECT_TRUE(context.records.UninstallTasks.empty());
  EXPECT_TRUE(Logged(" - ERROR: Creating Task (Name: App).  Task not created."));
  EXPECT_TRUE(Logged(
      " - Warning: Because a successful task scheduler task could not be created for App, the "
      "link/shortcut created will be the original one specified (i.e. the <NOUAC> tag has no "
      "effect)."));
}

}  // namespace
}  // namespace kvx::testing
