// The uninstaller's part of scheduled tasks: the blocks of the data file are
// carried out, and a task that should go but stays fails the removal.
#include <gtest/gtest.h>

#include "tests/unit/uninstaller/uninstaller_fixture.h"
#include "uninstaller/scheduled_tasks_undo.h"

namespace kvx::uninstaller::testing {
namespace {

using text::Text;

struct TaskUninstall : UninstallerFixture {
  void Register(const char16_t* folder, const char16_t* name, bool highest = false) {
    windows.tasks.CreateFolder(folder);
    platform::TaskRegistration task;
    task.folder = folder;
    task.name = name;
    task.run_level_highest = highest;
    int failed = 0;
    int32_t error = 0;
    windows.tasks.RegisterTask(task, failed, error);
  }
  // The sealed form of a password as the install's data-protection call made it.
  std::string Sealed(const std::string& password) {
    std::vector<uint8_t> sealed;
    windows.protection.Protect(std::vector<uint8_t>(password.begin(), password.end()), sealed);
    std::string hex;
    for (uint8_t byte : sealed) {
      hex += "0123456789ABCDEF"[byte >> 4];
      hex += "0123456789ABCDEF"[byte & 15];
    }
    return hex;
  }
};

constexpr char kDeleteNightly[] =
    "\r\nTASKSCHEDULERITEM:UNINSTALLDELETE\r\nNADoWhere:ADMIN\r\nTaskName:Nightly\r\n"
    "TaskFolder:\\Acme\r\n/TASKSCHEDULERITEM\r\n";

TEST(TaskUninstallBlocks, BlocksInFileOrderAnUnclosedOneIsDropped) {
  const std::vector<Text> lines = {u"MODIFYRIGHTS:x", u"", u"TASKSCHEDULERITEM:UninstallRun",
                                   u"TaskName:A", u"/TASKSCHEDULERITEM", u"",
                                   u"TASKSCHEDULERITEM:UNINSTALLDELETE", u"TaskName:B",
                                   u"TaskFolder:\\C", u"/TASKSCHEDULERITEM",
                                   u"TASKSCHEDULERITEM:UNINSTALLCREATE", u"TaskName:D"};
  const auto blocks = TaskBlocks(lines);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].action, u"UNINSTALLRUN");
  EXPECT_EQ(blocks[0].definition, u"TaskName:A");
  EXPECT_EQ(blocks[1].action, u"UNINSTALLDELETE");
  EXPECT_EQ(blocks[1].definition, u"TaskName:B\r\nTaskFolder:\\C");
}

TEST(TaskUninstallBlocks, CreatedTasksGoAndUninstallTimeTasksAreMade) {
  TaskUninstall run;
  run.Register(u"\\Acme", u"Nightly");
  run.WriteData(DataFile("", "",
                         std::string(kDeleteNightly) +
                             "\r\nTASKSCHEDULERITEM:UNINSTALLCREATE\r\nTaskName:Farewell\r\n"
                             "UserId:PC\\Ann\r\nLogonType:1\r\nPWPROTECTED:" +
                             run.Sealed("hunter2") +
                             "\r\n/TASKSCHEDULERITEM\r\n"
                             "\r\nTASKSCHEDULERITEM:UNINSTALLRUN\r\nTaskName:Farewell\r\n"
                             "ExeParams:bye\r\n/TASKSCHEDULERITEM\r\n"));
  EXPECT_EQ(run.Run(), UninstallExit::kComplete);
  EXPECT_FALSE(run.windows.tasks.Find(u"\\Acme", u"Nightly"));
  EXPECT_FALSE(run.windows.tasks.FolderExists(u"\\Acme"));
  const auto farewell = run.windows.tasks.Find(u"\\", u"Farewell");
  ASSERT_TRUE(farewell);
  EXPECT_EQ(farewell->password, u"hunter2");
  ASSERT_EQ(run.windows.tasks.Runs().size(), 1u);
  EXPECT_EQ(run.windows.tasks.Runs()[0].parameters, u"bye");
  EXPECT_FALSE(run.Exists(kDataPath));
}

TEST(TaskUninstallBlocks, ATaskThatStaysFailsTheRemovalOneAlreadyGoneDoesNot) {
  TaskUninstall gone;
  gone.WriteData(DataFile("", "", kDeleteNightly));
  EXPECT_EQ(gone.Run(), UninstallExit::kComplete);
  EXPECT_FALSE(gone.Exists(kDataPath));

  // Only an elevated administrator may delete a task that runs with the
  // highest privileges.
  // The service does not answer: the task stays, and so does the data file
  // for another attempt.
  TaskUninstall stays;
  stays.Register(u"\\Acme", u"Nightly");
  stays.windows.tasks.SetAvailable(false);
  stays.WriteData(DataFile("", "", kDeleteNightly));
  EXPECT_EQ(stays.Run(), UninstallExit::kFailed);
  EXPECT_TRUE(stays.windows.tasks.Find(u"\\Acme", u"Nightly"));
  EXPECT_TRUE(stays.Exists(kDataPath));

  // The task is still registered after the deletion was refused.
  TaskUninstall refused;
  refused.Register(u"\\Acme", u"Nightly");
  refused.windows.tasks.FailNextDeletion(0x80070005);
  refused.WriteData(DataFile("", "", kDeleteNightly));
  EXPECT_EQ(refused.Run(), UninstallExit::kFailed);
  EXPECT_TRUE(refused.windows.tasks.Find(u"\\Acme", u"Nightly"));
}

}  // namespace
}  // namespace kvx::uninstaller::testing
