// The install phases over the definition's task blocks: which items run, in
// whose identity, what the log says, and what the uninstall data file keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "install/install_sequence_internal.h"
#include "install/uninstall_data.h"
#include "tests/unit/install/backups_fixture.h"
#include "tests/unit/install/log_lines.h"

namespace kvx::testing {
namespace {

using text::Text;

// The definition is built by putting CRLF before each line, so it starts with CRLF, like a block
// read from a definition. applies_to and nado_where default to 0. The tests use applies_to 1 for
// administrators only and 2 for standard users only, and nado_where 2 to run in the logged-on
// user's identity and 1 to run as the administrator.
definition::TaskItem Item(const char16_t* action, std::initializer_list<const char16_t*> lines,
                          int16_t applies_to = 0, int16_t nado_where = 0) {
  definition::TaskItem item{action, Text(), applies_to, nado_where};
  for (const char16_t* line : lines) item.definition += Text(u"\r\n") + line;
  return item;
}

class TaskLoopFixture : public BackupsFixture {
 public:
  // The running account is the administrator, and the logged-on user is the identity that the
  // impersonation test expects tasks to take.
  TaskLoopFixture() {
    context.system.OsMajor = 10;
    context.settings.EngineName = u"Setup.exe";
    context.account.AccountName = u"PC\\Admin";
    context.account.LoggedOnUser = u"PC\\Ann";
  }
  // The log's event lines, as EventLines takes them from the whole log file.
  std::vector<std::string> Events() const { return EventLines(Read(context.log.path())); }
  // Exactly these event lines, in this order, from the first one on.
  ::testing::AssertionResult LoggedFrom(const std::vector<std::string>& lines) const {
    // Matching starts at the first event equal to lines.front() and then requires each following
    // event to match in order. lines must not be empty.
    const auto events = Events();
    auto at = std::find(events.begin(), events.end(), lines.front());
    for (const auto& line : lines) {
      // A missing first line also ends here, because at already equals end; the message then shows
      // "(end)".
      if (at == events.end() || *at != line) {
        return ::testing::AssertionFailure()
               << "expected: " << line << "\n got: " << (at == events.end() ? "(end)" : *at);
      }
      ++at;
    }
    return ::testing::AssertionSuccess();
  }
  // Puts a task in place beforehand so that a DELETE item has something to remove. The failure
  // outputs of the registration are ignored.
  void RegisterExisting(const char16_t* folder, const char16_t* name) {
    sim.tasks.CreateFolder(folder);
    platform::TaskRegistration task;
    task.folder = folder;
    task.name = name;
    int failed = 0;
    int32_t error = 0;
    sim.tasks.RegisterTask(task, failed, error);
  }
};

// Of the eight items, five are counted. The item with an empty action acts as CREATE, and actions
// match in any case. ForUsers applies only to standard users, RUN waits for the run loop, and
// UNINSTALLCREATE waits for uninstall time. Broken is reported as TaskSchedulerBlock:6, its
// 1-based place in the whole list. A bad TriggerType stops creation at reading, while a bad
// ExecutionTimeLimit still creates the task but logs a partial error.
TEST(TaskLoops, CreateDeleteThenRunWithTheirLogLines) {
  TaskLoopFixture run;
  run.RegisterExisting(u"\\Acme", u"Old");
  run.context.blocks.tasks = {
      Item(u"", {u"TaskName:Nightly", u"TaskFolder:\\Acme", u"UserId:PC\\Ann", u"PW:hunter2",
                 u"LogonType:1", u"ActionExe:C:\\Acme\\app.exe"}),
      Item(u"Delete", {u"TaskName:Old", u"TaskFolder:\\Acme"}),
      Item(u"CREATE", {u"TaskName:ForUsers"}, 2),
      Item(u"RUN", {u"TaskName:Nightly", u"TaskFolder:\\Acme"}),
      Item(u"UNINSTALLCREATE", {u"TaskName:Farewell", u"UserId:PC\\Ann", u"PW:hunter2"}),
      Item(u"CREATE", {u"TaskName:Broken", u"TriggerType:Whenever"}),
      Item(u"DELETE", {u"TaskName:Ghost"}),
      Item(u"CREATE", {u"TaskName:Odd", u"ExecutionTimeLimit:an hour"}),
  };
  // Create/delete comes first, so Nightly exists by the time the run loop runs it.
  install::sequence::ProcessTaskCreateDeleteLoop(run.context);
  install::sequence::ProcessTaskRunLoop(run.context);
  EXPECT_TRUE(run.LoggedFrom({
      " - BEGIN Processing Task Scheduler CREATE/DELETE Tasks",
      " - Total number of tasks to process: 5",
      " - Reading CREATE Task info",
      " - BEGIN TASK INFO",
      "TaskName:Nightly", "TaskFolder:\\Acme", "UserId:PC\\Ann", "PW:********", "LogonType:1",
      "ActionExe:C:\\Acme\\app.exe",
      " - END TASK INFO",
      "",
      " - Creating Task (Name: Nightly)",
      " - Success Creating Task (Name: Nightly)",
      " - Reading DELETE Task info",
      " - BEGIN TASK INFO", "TaskName:Old", "TaskFolder:\\Acme", " - END TASK INFO", "",
      " - Deleting Task (Name: Old)",
      " - Success Deleting Task (Name: Old)",
      " - Reading CREATE Task info",
      " - BEGIN TASK INFO", "TaskName:Broken", "TriggerType:Whenever", " - END TASK INFO", "",
      " - ERROR: Reading CREATE Task info (TaskSchedulerBlock:6)",
      " - Reading DELETE Task info",
      " - BEGIN TASK INFO", "TaskName:Ghost", " - END TASK INFO", "",
      " - Deleting Task (Name: Ghost)",
      " - ERROR: Deleting Task (Name: Ghost). The task was either not found or could not be "
      "deleted.",
      " - Reading CREATE Task info",
      " - BEGIN TASK INFO", "TaskName:Odd", "ExecutionTimeLimit:an hour", " - END TASK INFO", "",
      " - Creating Task (Name: Odd)",
      " - ERROR: (Partial) Creating Task (Name: Odd).  The task was seemingly created, but may "
      "not be as expected - one or more settings used did not work correctly. If you are the "
      "developer, please double-check the format of all of your settings as there is likely a "
      "mistake.",
      " - END Processing Task Scheduler CREATE/DELETE Tasks",
      "",
      " - BEGIN Processing Task Scheduler RUN Tasks",
      " - Total number of tasks to process: 1",
      " - Reading RUN Task info",
      " - BEGIN TASK INFO", "TaskName:Nightly", "TaskFolder:\\Acme", " - END TASK INFO", "",
      " - Running Task (Name: Nightly)",
      " - Success Running Task (Name: Nightly)",
      " - END Processing Task Scheduler RUN Tasks",
      "",
  }));
  // The log shows the password only as asterisks, yet the created task received the real password.
  EXPECT_EQ(run.Read(run.context.log.path()).find("hunter2"), std::string::npos);
  EXPECT_TRUE(run.sim.tasks.Find(u"\\Acme", u"Nightly"));
  EXPECT_EQ(run.sim.tasks.Find(u"\\Acme", u"Nightly")->password, u"hunter2");
  EXPECT_FALSE(run.sim.tasks.Find(u"\\Acme", u"Old"));
  EXPECT_FALSE(run.sim.tasks.Find(u"\\", u"ForUsers"));
  EXPECT_FALSE(run.sim.tasks.Find(u"\\", u"Farewell"));  // at uninstall time only
  ASSERT_EQ(run.sim.tasks.Runs().size(), 1u);

  // The data file: the definition's uninstall-time block with its password
  // sealed, then a deletion for each task made, without any password.
  run.context.records.UninstallDataPath = In(kProgram, u"KVXun.dat");
  // The data file needs a path before its lines can be built.
  const std::vector<Text> lines = install::UninstallDataLines(run.context);
  auto open = std::find(lines.begin(), lines.end(), u"TASKSCHEDULERITEM:UNINSTALLCREATE");
  ASSERT_NE(open, lines.end());
  EXPECT_EQ(*(open - 1), u"");
  EXPECT_EQ(open[1], u"TaskName:Farewell");
  EXPECT_EQ(open[2], u"UserId:PC\\Ann");
  EXPECT_TRUE(text::StartsWith(open[3], u"PWPROTECTED:"));
  EXPECT_EQ(open[4], u"/TASKSCHEDULERITEM");
  // The eleven lines after the uninstall-time block are the deletion records for Nightly and Odd.
  // A partly created task is still recorded for deletion. Odd's TaskFolder is empty because its
  // item named none. The slice ends before Odd's closing line.
  const std::vector<Text> deletions(open + 5, open + 5 + 11);
  EXPECT_EQ(deletions,
            (std::vector<Text>{u"", u"TASKSCHEDULERITEM:UNINSTALLDELETE", u"NADoWhere:ADMIN",
                               u"TaskName:Nightly", u"TaskFolder:\\Acme", u"/TASKSCHEDULERITEM",
                               u"", u"TASKSCHEDULERITEM:UNINSTALLDELETE", u"NADoWhere:ADMIN",
                               u"TaskName:Odd", u"TaskFolder:"}));
  // No line of the data file carries the plain password.
  for (const Text& line : lines) EXPECT_EQ(line.find(u"hunter2"), Text::npos);
}

// With impersonation on, an item with nado_where 2 runs as the logged-on user, so CURRENT USER
// resolves to PC\Ann. An item with nado_where 1 runs as the administrator, PC\Admin. Impersonation
// starts before the first item's reading and ends before the second's. Each record keeps its
// identity as NON-ADMIN or ADMIN, and no impersonation is left active afterwards.
TEST(TaskLoops, StandardUsersItemsRunInTheirIdentityUnlessTheyAskForTheAdministrators) {
  TaskLoopFixture run;
  run.context.account.Impersonation = true;
  run.context.account.IsAdmin = true;
  run.context.blocks.tasks = {
      Item(u"", {u"TaskName:Mine", u"UserId:CURRENT USER"}, 0, 2),
      Item(u"", {u"TaskName:Admins", u"UserId:CURRENT USER"}, 0, 1),
  };
  install::sequence::ProcessTaskCreateDeleteLoop(run.context);
  EXPECT_TRUE(run.LoggedFrom({" - Starting Impersonation", " - Reading CREATE Task info"}));
  EXPECT_TRUE(run.LoggedFrom({" - Success Creating Task (Name: Mine)", " - Ending Impersonation",
                              " - Reading CREATE Task info"}));
  EXPECT_EQ(run.sim.tasks.Find(u"\\", u"Mine")->user_id, u"PC\\Ann");
  EXPECT_EQ(run.sim.tasks.Find(u"\\", u"Admins")->user_id, u"PC\\Admin");
  const auto& records = run.context.records.UninstallTasks;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].definition, u"NADoWhere:NON-ADMIN\r\nTaskName:Mine\r\nTaskFolder:");
  EXPECT_EQ(records[1].definition, u"NADoWhere:ADMIN\r\nTaskName:Admins\r\nTaskFolder:");
  EXPECT_FALSE(run.context.account.Impersonating);
}

// Windows 5 has no Task Scheduler 2.0, and Windows 6 with the service unavailable logs an error;
// in both cases no item is processed. For a standard user on Windows 10, the items for everyone
// and for users are counted, 2 in all, and the administrators' item is skipped.
TEST(TaskLoops, AppliesToAndAMissingService) {
  struct Case {
    uint32_t os_major;
    bool available, admin;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {5, true, true,
       {" - BEGIN Processing Task Scheduler CREATE/DELETE Tasks",
        " - Task Scheduler 2.0 service is not available on your OS.",
        " - END Processing Task Scheduler CREATE/DELETE Tasks"}},
      {6, false, true,
       {" - BEGIN Processing Task Scheduler CREATE/DELETE Tasks",
        " - ERROR: Task scheduler service expected on your OS, but is either not running or not "
        "available.",
        " - END Processing Task Scheduler CREATE/DELETE Tasks"}},
      {10, true, false,
       {" - Total number of tasks to process: 2", " - Reading CREATE Task info"}},
  };
  for (const Case& c : cases) {
    TaskLoopFixture run;
    run.context.system.OsMajor = c.os_major;
    run.sim.tasks.SetAvailable(c.available);
    run.context.account.IsAdmin = c.admin;
    run.context.blocks.tasks = {Item(u"", {u"TaskName:All"}), Item(u"", {u"TaskName:Admin"}, 1),
                                Item(u"", {u"TaskName:User"}, 2)};
    install::sequence::ProcessTaskCreateDeleteLoop(run.context);
    EXPECT_TRUE(run.LoggedFrom(c.lines));
    // The created tasks are checked only in the case where the items run.
    if (c.os_major == 10) {
      EXPECT_TRUE(run.sim.tasks.Find(u"\\", u"User"));
      EXPECT_FALSE(run.sim.tasks.Find(u"\\", u"Admin"));
    }
  }
  // Without blocks the phases leave no trace.
  TaskLoopFixture run;
  // With an empty task list neither phase writes even its BEGIN or END lines.
  install::sequence::ProcessTaskCreateDeleteLoop(run.context);
  install::sequence::ProcessTaskRunLoop(run.context);
  EXPECT_EQ(run.Read(run.context.log.path()).find("Task Scheduler"), std::string::npos);
}

}  // namespace
}  // namespace kvx::testing
