// Task blocks read into definitions and requests, and carried out against the
// simulated Task Scheduler: values and their names, trigger times, creation
// results, removal rules and run calls.
#include <gtest/gtest.h>

#include "install/scheduled_tasks.h"
#include "tests/unit/install/backups_fixture.h"

namespace kvx::testing {
namespace {

using install::TaskRequests;
using text::Text;

// Lines joined as the definition stores them.
Text Block(std::initializer_list<const char16_t*> lines) {
  // Each line gets a leading CRLF, so {a, b} gives \r\na\r\nb: the block starts with a line break
  // and ends without one.
  Text block;
  for (const char16_t* line : lines) block += Text(u"\r\n") + line;
  return block;
}

class TaskFixture : public BackupsFixture {
 public:
  TaskFixture() {
    // Saturday 14 March 2026, 09:26:53 (the simulated clock's default).
    context.settings.EngineName = u"Setup.exe";
    context.account.AccountName = u"PC\\Admin";
    context.account.LoggedOnUser = u"PC\\Ann";
  }
  // Reads one block with ':' as the name/value separator into requests; the action picks which
  // record is filled.
  bool Read(const Text& block, const char16_t* action = u"") {
    return install::ReadTaskBlock(context, block, action, u":", requests);
  }
  // A failed read is reported, but creation still runs. The result is what CreateTask returns: in
  // these tests 1 when the task is made, 2 when it is made without a rejected setting, and 0 when
  // it is not made.
  int Create(const Text& block) {
    EXPECT_TRUE(Read(block));
    return install::CreateTask(context, requests.create);
  }
  // Shared by every Read on this fixture; each read resets the records it does not fill.
  TaskRequests requests;
};

TEST(TaskBlockReader, NamedValuesBecomeTheSchedulersNumbers) {
  // Names match regardless of case, and plain numbers pass through. Lists are OR-ed into masks:
  // MONDAY,FRIDAY = 2 + 32 = 34; JANUARY,DECEMBER = 1 + 2048 = 2049; DAY_1,DAY_15 = bits 0 and 14
  // = 0x4001; WEEK_2,WEEK_4 = 2 + 8 = 10. The numeric days 1 and 4 combine to 5.
  const std::vector<std::tuple<const char16_t*, int install::TaskDefinition::*, int>> cases = {
      {u"LogonType:TASK_LOGON_INTERACTIVE_TOKEN", &install::TaskDefinition::logon_type, 3},
      {u"LogonType:task_logon_service_account", &install::TaskDefinition::logon_type, 5},
      {u"ActionType:TASK_ACTION_SHOW_MESSAGE", &install::TaskDefinition::action_type, 7},
      {u"TriggerType:TASK_TRIGGER_SESSION_STATE_CHANGE", &install::TaskDefinition::trigger_type, 11},
      {u"TriggerType:8", &install::TaskDefinition::trigger_type, 8},
      {u"Priority:THREAD_PRIORITY_BELOW_NORMAL", &install::TaskDefinition::priority, 7},
      {u"Priority:THREAD_PRIORITY_UPPERNORMAL", &install::TaskDefinition::priority, 4},
      {u"TriggerStateChange:TASK_SESSION_UNLOCK", &install::TaskDefinition::state_change, 8},
      {u"TriggerDaysOfWeek:MONDAY,FRIDAY", &install::TaskDefinition::days_of_week, 34},
      {u"TriggerDaysOfWeek:Saturday", &install::TaskDefinition::days_of_week, 64},
      {u"TriggerDaysOfWeek:1, 4", &install::TaskDefinition::days_of_week, 5},
      {u"TriggerDaysOfMonth:DAY_1,DAY_15", &install::TaskDefinition::days_of_month, 0x4001},
      {u"TriggerDaysOfMonth:DAY_31", &install::TaskDefinition::days_of_month,
       static_cast<int>(0x40000000)},
      {u"TriggerMonthsOfYear:JANUARY,DECEMBER", &install::TaskDefinition::months_of_year, 2049},
      {u"TriggerWeeksOfMonth:WEEK_2,WEEK_4", &install::TaskDefinition::weeks_of_month, 10},
      {u"MultipleInstances:0", &install::TaskDefinition::multiple_instances, 0},
  };
  for (const auto& [line, field, expected] : cases) {
    // A fresh fixture per case, so no value carries over from the previous line.
    TaskFixture run;
    ASSERT_TRUE(run.Read(Block({line}))) << text::ToUtf8(line);
    EXPECT_EQ(run.requests.create.*field, expected) << text::ToUtf8(line);
  }
}

TEST(TaskBlockReader, ValuesThatDoNotConvertFailTheWholeRead) {
  // One bad value fails the whole read, whichever record the action selects. The bad values are an
  // unknown name in a list (FUNDAY), DAY_32 past 31, and text where a boolean, time, number or
  // flag name is expected.
  const std::vector<std::pair<const char16_t*, const char16_t*>> cases = {
      {u"TriggerType:Sometimes", u"CREATE"},
      {u"Hidden:maybe", u""},
      {u"TriggerDaysOfWeek:MONDAY,FUNDAY", u""},
      {u"TriggerDaysOfMonth:DAY_32", u""},
      {u"TriggerStartTime:later", u""},
      {u"NoStop:perhaps", u"DELETE"},
      {u"SessionId:console", u"RUN"},
      {u"ExtraFlags:TASK_RUN_AS_SELF,FAST", u"RUN"},
      {u"TaskName:x", u"UNINSTALLDELETE"},
  };
  for (const auto& [line, action] : cases) {
    TaskFixture run;
    EXPECT_FALSE(run.Read(Block({u"TaskName:A", line}), action)) << text::ToUtf8(line);
  }
}

TEST(TaskBlockReader, EachActionFillsItsOwnRecord) {
  TaskFixture run;
  // Quotes around the name and the folder are stripped; the empty TaskDesc value and the line with
  // no separator are skipped.
  const Text block = Block({u"TaskName:\"My Task\"", u"TaskFolder:\"\\Acme\"", u"NoStop:True",
                            u"ExeParams:-q", u"SessionId:-1",
                            u"ExtraFlags:TASK_RUN_AS_SELF,TASK_RUN_IGNORE_CONSTRAINTS",
                            u"UserAcct:PC\\Ann", u"TaskDesc:", u"no separator here"});
  // The action is matched regardless of case; delete fills only the remove record.
  ASSERT_TRUE(run.Read(block, u"delete"));
  EXPECT_EQ(run.requests.remove.name, u"My Task");
  EXPECT_EQ(run.requests.remove.folder, u"\\Acme");
  EXPECT_TRUE(run.requests.remove.no_stop);
  EXPECT_EQ(run.requests.run.name, u"");  // reset, not filled
  ASSERT_TRUE(run.Read(block, u"RUN"));
  EXPECT_EQ(run.requests.run.parameters, u"-q");
  EXPECT_EQ(run.requests.run.session_id, -1);
  // The two flag names combine to 3, TASK_RUN_AS_SELF (1) OR TASK_RUN_IGNORE_CONSTRAINTS (2).
  EXPECT_EQ(run.requests.run.flags, 3);
  EXPECT_EQ(run.requests.run.account, u"PC\\Ann");
  // Reading for RUN cleared the remove record filled by the earlier read.
  EXPECT_EQ(run.requests.remove.name, u"");
  ASSERT_TRUE(run.Read(block, u"CREATE"));
  EXPECT_EQ(run.requests.create.name, u"My Task");
  EXPECT_EQ(run.requests.create.description, u"");  // an empty value keeps the default
  // Defaults when the block sets nothing: no trigger type (-1) and multiple-instances policy 2.
  EXPECT_EQ(run.requests.create.trigger_type, -1);
  EXPECT_EQ(run.requests.create.multiple_instances, 2);
}

TEST(TaskBlockReader, CurrentUserIsTheLoggedOnUserOnlyWhileImpersonating) {
  TaskFixture run;
  // 'current user' matches regardless of case and of the spaces around it.
  const Text block = Block({u"UserId:current user", u"TriggerUserId: CURRENT USER "});
  ASSERT_TRUE(run.Read(block));
  // When not impersonating, it resolves to the installing account.
  EXPECT_EQ(run.requests.create.user_id, u"PC\\Admin");
  EXPECT_EQ(run.requests.create.trigger_user_id, u"PC\\Admin");
  run.context.account.Impersonating = true;
  ASSERT_TRUE(run.Read(block));
  // While impersonating, the same text resolves to the logged-on user instead.
  EXPECT_EQ(run.requests.create.user_id, u"PC\\Ann");
  EXPECT_EQ(run.requests.create.trigger_user_id, u"PC\\Ann");
}

TEST(TaskBlockReader, TriggerTimesFromTheClock) {
  // Now: 2026-03-14 09:26:53.
  const std::vector<std::pair<const char16_t*, const char16_t*>> cases = {
      {u"NOW+5", u"2026-03-14T09:31:53"},
      {u"NOW", u"2026-03-14T09:26:53"},
      {u"NOWT08:00:00", u"2026-03-15T08:00:00"},  // already past today
      {u"NOWT10:00:00", u"2026-03-14T10:00:00"},
      {u"10:00", u"2026-03-14T10:00:00"},
      {u"NOW+7TNOW", u"2026-03-21T09:26:53"},
      {u"NOW+1T08:30", u"2026-03-15T08:30:00"},
      {u"NOW+20T12:00:00", u"2026-04-03T12:00:00"},
      {u"NOWT10:00:00+02:00", u"2026-03-15T10:00:00+02:00"},
      {u"2026-12-31T23:59:00", u"2026-12-31T23:59:00"},
      {u"NOW+900", u"2026-03-15T00:26:53"},  // past midnight the date moves on
  };
  // The +02:00 case keeps its offset yet lands on 15 March, even though 10:00 is later than now.
  for (const auto& [value, expected] : cases) {
    TaskFixture run;
    // Each value is wrapped into a single TriggerStartTime line.
    ASSERT_TRUE(run.Read(Block({(Text(u"TriggerStartTime:") + value).c_str()})));
    EXPECT_EQ(run.requests.create.start_time, expected) << text::ToUtf8(value);
  }
}

TEST(TaskCreation, EveryTriggerKindGetsItsOwnProperties) {
  TaskFixture run;
  // Weekly trigger: the stop time NOW+30T10:00 gives 14 March + 30 days = 13 April at 10:00.
  ASSERT_EQ(run.Create(Block({u"TaskName:Weekly", u"TriggerType:TASK_TRIGGER_WEEKLY",
                              u"TriggerDaysOfWeek:MONDAY,FRIDAY", u"TriggerStartTime:NOWT10:00",
                              u"TriggerStopTime:NOW+30T10:00", u"TriggerRepeatInterval:PT1H",
                              u"TriggerRepeatDuration:PT8H", u"TriggerRepeatStopAtDurationEnd:1",
                              u"TriggerDelay:PT5M", u"ExecutionTimeLimit:PT2H",
                              u"ActionExe:C:\\Tools\\run.exe"})),
            1);
  auto weekly = run.sim.tasks.Find(u"\\", u"Weekly");
  ASSERT_TRUE(weekly);
  EXPECT_EQ(weekly->trigger_type, 3);
  // The block sets no weeks interval, so it defaults to 1.
  EXPECT_EQ(weekly->weeks_interval, 1);
  EXPECT_EQ(weekly->days_of_week, 34);
  EXPECT_EQ(weekly->start_boundary, u"2026-03-14T10:00:00");
  EXPECT_EQ(weekly->end_boundary, u"2026-04-13T10:00:00");
  EXPECT_EQ(weekly->repetition_interval, u"PT1H");
  EXPECT_EQ(weekly->repetition_duration, u"PT8H");
  EXPECT_TRUE(weekly->repetition_stop_at_end);
  // On this calendar trigger TriggerDelay becomes the random delay; the plain delay stays empty.
  EXPECT_EQ(weekly->random_delay, u"PT5M");
  EXPECT_EQ(weekly->delay, u"");
  // ExecutionTimeLimit is applied to both the trigger and the task.
  EXPECT_EQ(weekly->trigger_execution_time_limit, u"PT2H");
  EXPECT_EQ(weekly->execution_time_limit, u"PT2H");
  // Trigger and principal ids are built from the clock as date plus hour and minute: 2026-03-14
  // 09:26 gives 20260314-0926.
  EXPECT_EQ(weekly->trigger_id, u"T20260314-0926");
  EXPECT_EQ(weekly->principal_id, u"P20260314-0926");
  // The author is the engine name Setup.exe without its extension.
  EXPECT_EQ(weekly->author, u"Setup");
  // The block has no Priority line, so the stored 7 is the default.
  EXPECT_EQ(weekly->priority, 7);

  // Logon trigger (type 9): TriggerDelay goes into delay, and the start time and days interval are
  // not applied.
  ASSERT_EQ(run.Create(Block({u"TaskName:Logon", u"TriggerType:9", u"TriggerDelay:PT30S",
                              u"TriggerUserId:PC\\Ann", u"TriggerStartTime:NOWT10:00",
                              u"TriggerDaysInterval:3"})),
            1);
  auto logon = run.sim.tasks.Find(u"\\", u"Logon");
  EXPECT_EQ(logon->delay, u"PT30S");
  EXPECT_EQ(logon->trigger_user_id, u"PC\\Ann");
  EXPECT_EQ(logon->start_boundary, u"");  // not a calendar trigger
  EXPECT_EQ(logon->random_delay, u"");
  EXPECT_EQ(logon->days_interval, 0);

  ASSERT_EQ(run.Create(Block({u"TaskName:Daily", u"TriggerType:2"})), 1);
  // A daily trigger without TriggerDaysInterval gets an interval of 1.
  EXPECT_EQ(run.sim.tasks.Find(u"\\", u"Daily")->days_interval, 1);
  ASSERT_EQ(run.Create(Block({u"TaskName:Monthly", u"TriggerType:5",
                              u"TriggerWeeksOfMonth:WEEK_1", u"TriggerDaysOfWeek:SUNDAY",
                              u"TriggerMonthsOfYear:MARCH", u"TriggerRunOnLastWeekOfMonth:1"})),
            1);
  auto monthly = run.sim.tasks.Find(u"\\", u"Monthly");
  EXPECT_EQ(monthly->weeks_of_month, 1);
  // MARCH is the third month bit, giving 4.
  EXPECT_EQ(monthly->months_of_year, 4);
  EXPECT_TRUE(monthly->run_on_last_week_of_month);
  ASSERT_EQ(run.Create(Block({u"TaskName:Session", u"TriggerType:11",
                              u"TriggerStateChange:TASK_SESSION_LOCK"})),
            1);
  // TASK_SESSION_LOCK gives 7, next to UNLOCK's 8 in the reader test.
  EXPECT_EQ(run.sim.tasks.Find(u"\\", u"Session")->state_change, 7);
  // Event and registration triggers are not made.
  ASSERT_EQ(run.Create(Block({u"TaskName:Event", u"TriggerType:0"})), 1);
  // Creation still reports 1; the stored task simply has trigger type -1.
  EXPECT_EQ(run.sim.tasks.Find(u"\\", u"Event")->trigger_type, -1);
}

TEST(TaskCreation, ActionsAndTheWorkingFolder) {
  // The working folder is the executable's directory: quotes are stripped, arguments after the
  // .exe are cut off, a path with spaces stays whole, and a bare file name gives no folder.
  const std::vector<std::pair<const char16_t*, const char16_t*>> folders = {
      {u"ActionExe:C:\\Program Files\\Acme\\app.exe", u"C:\\Program Files\\Acme"},
      {u"ActionExe:\"C:\\Acme\\app.exe\"", u"C:\\Acme"},
      {u"ActionExe:C:\\Acme\\app.exe -quiet", u"C:\\Acme"},
      {u"ActionExe:app.exe", u""},
  };
  for (const auto& [line, folder] : folders) {
    TaskFixture run;
    ASSERT_EQ(run.Create(Block({u"TaskName:T", line})), 1);
    EXPECT_EQ(run.sim.tasks.Find(u"\\", u"T")->exe_working_folder, folder) << text::ToUtf8(line);
  }
  TaskFixture run;
  // NODEFINE keeps the derived working folder from being set.
  ASSERT_EQ(run.Create(Block({u"TaskName:T", u"ActionExe:C:\\Acme\\app.exe",
                              u"ActionExeWorkingDirectory:NODEFINE"})),
            1);
  EXPECT_EQ(run.sim.tasks.Find(u"\\", u"T")->exe_working_folder, u"");
  ASSERT_EQ(run.Create(Block({u"TaskName:Note", u"ActionType:TASK_ACTION_SHOW_MESSAGE",
                              u"ActionShowMsgText:Hello"})),
            1);
  auto note = run.sim.tasks.Find(u"\\", u"Note");
  EXPECT_EQ(note->action_type, 7);
  EXPECT_EQ(note->message_body, u"Hello");
  EXPECT_EQ(note->message_title, u"Note");  // the task's name stands in
  // Mail action (type 6): server and recipient are copied, the indexed attachment loses its
  // quotes, and no executable is set.
  ASSERT_EQ(run.Create(Block({u"TaskName:Mail", u"ActionType:6", u"ActionEmailServer:smtp.acme",
                              u"ActionEmailTo:a@acme", u"ActionEmailAttachment(0):\"C:\\r.txt\""})),
            1);
  auto mail = run.sim.tasks.Find(u"\\", u"Mail");
  EXPECT_EQ(mail->mail_server, u"smtp.acme");
  EXPECT_EQ(mail->mail_to, u"a@acme");
  EXPECT_EQ(mail->mail_attachment, u"C:\\r.txt");
  EXPECT_EQ(mail->exe_path, u"");
}

TEST(TaskCreation, ResultsAndFolders) {
  TaskFixture run;
  // A duration the scheduler does not take: the task is made without it.
  EXPECT_EQ(run.Create(Block({u"TaskName:Slow", u"TaskFolder:\\Acme\\Tools",
                              u"ExecutionTimeLimit:30 minutes"})),
            2);
  // The rejected limit is left out of the stored task, and its error is kept as the last task
  // error.
  EXPECT_EQ(run.sim.tasks.Find(u"\\Acme\\Tools", u"Slow")->execution_time_limit, u"");
  EXPECT_EQ(install::LastTaskError(run.context), static_cast<int32_t>(0x80041318));

  // A registration that fails leaves no folder it made.
  run.sim.tasks.FailNextRegistration(0x80070005);
  // The failed registration removes both \Vendor\Deep and \Vendor, which were made for it.
  EXPECT_EQ(run.Create(Block({u"TaskName:Other", u"TaskFolder:\\Vendor\\Deep"})), 0);
  EXPECT_FALSE(run.sim.tasks.FolderExists(u"\\Vendor\\Deep"));
  EXPECT_FALSE(run.sim.tasks.FolderExists(u"\\Vendor"));
  EXPECT_EQ(install::LastTaskError(run.context), static_cast<int32_t>(0x80070005));
  // ...but one that holds another task stays.
  run.sim.tasks.FailNextRegistration(0x80070005);
  EXPECT_EQ(run.Create(Block({u"TaskName:Other", u"TaskFolder:\\Acme\\More"})), 0);
  // Only \Acme\More, made for this task, is removed; \Acme stays because \Acme\Tools still holds
  // Slow.
  EXPECT_FALSE(run.sim.tasks.FolderExists(u"\\Acme\\More"));
  EXPECT_TRUE(run.sim.tasks.FolderExists(u"\\Acme\\Tools"));
}

TEST(TaskCreation, ElevatedTaskOfAStandardTokenIsRetriedOnlyWhenAllowed) {
  // With a non-elevated token, RunElevated is refused unless RunElevatedCreateAnyway is true. In
  // that case the task is made with the highest run level off.
  const std::vector<std::tuple<const char16_t*, int, bool>> cases = {
      {u"RunElevatedCreateAnyway:False", 0, false},
      {u"RunElevatedCreateAnyway:True", 1, false},
  };
  for (const auto& [line, result, highest] : cases) {
    TaskFixture run;
    run.sim.security.elevated = false;
    EXPECT_EQ(run.Create(Block({u"TaskName:Up", u"RunElevated:1", line})), result);
    if (result == 0) {
      EXPECT_FALSE(run.sim.tasks.Find(u"\\", u"Up"));
    } else {
      EXPECT_EQ(run.sim.tasks.Find(u"\\", u"Up")->run_level_highest, highest);
    }
  }
  // A setting that failed first rules the retry out.
  TaskFixture run;
  run.sim.security.elevated = false;
  EXPECT_EQ(run.Create(Block({u"TaskName:Up", u"RunElevated:1", u"RunElevatedCreateAnyway:1",
                              u"RestartInterval:often"})),
            0);
}

TEST(TaskCreation, CredentialsByLogonType) {
  // Logon types 1 and 6 pass the user and password, S4U and 3 pass no credentials, and 5 passes
  // credentials with an empty password.
  const std::vector<std::tuple<const char16_t*, bool, const char16_t*>> cases = {
      {u"LogonType:1", true, u"secret"},
      {u"LogonType:TASK_LOGON_S4U", false, u""},
      {u"LogonType:3", false, u""},
      {u"LogonType:5", true, u""},
      {u"LogonType:6", true, u"secret"},
  };
  for (const auto& [line, passed, password] : cases) {
    TaskFixture run;
    ASSERT_EQ(run.Create(Block({u"TaskName:T", u"UserId:PC\\Ann", u"PW:secret", line})), 1);
    auto task = run.sim.tasks.Find(u"\\", u"T");
    EXPECT_EQ(task->pass_credentials, passed) << text::ToUtf8(line);
    EXPECT_EQ(task->password, password) << text::ToUtf8(line);
  }
}

class RemovalFixture : public TaskFixture {
 public:
  RemovalFixture() {
    // Builds tasks down to four folder levels below the root, including a Microsoft folder under
    // \Acme and \Microsoft\Windows at the top.
    for (auto [folder, name] : std::vector<std::pair<const char16_t*, const char16_t*>>{
             {u"\\", u"Root"}, {u"\\Acme", u"A1"}, {u"\\Acme", u"A2"}, {u"\\Acme\\Sub", u"S1"},
             {u"\\Acme\\Sub\\Deep", u"D1"}, {u"\\Acme\\Sub\\Deep\\Deeper", u"X1"},
             {u"\\Acme\\Microsoft", u"M1"}, {u"\\Microsoft\\Windows", u"W1"}}) {
      Create(Block({(Text(u"TaskName:") + name).c_str(),
                    (Text(u"TaskFolder:") + folder).c_str()}));
    }
  }
  // True when the simulated scheduler holds a task of that name in that folder.
  bool Has(const char16_t* folder, const char16_t* name) {
    return sim.tasks.Find(folder, name).has_value();
  }
};

TEST(TaskRemoval, SingleTasksStopFirstUnlessAsked) {
  RemovalFixture run;
  // With false as the last argument, A1 is stopped first, recorded by its upper-cased full path,
  // and then deleted.
  EXPECT_TRUE(install::RemoveTask(run.context, u"A1", u"\\Acme", false));
  EXPECT_FALSE(run.Has(u"\\Acme", u"A1"));
  EXPECT_EQ(run.sim.tasks.Stopped(), std::vector<Text>{u"\\ACME\\A1"});
  // With true, Root is deleted without another stop, and an empty folder means the root.
  EXPECT_TRUE(install::RemoveTask(run.context, u"Root", u"", true));
  EXPECT_EQ(run.sim.tasks.Stopped().size(), 1u);
  // A missing task or a missing folder gives false.
  EXPECT_FALSE(install::RemoveTask(run.context, u"Missing", u"\\Acme", false));
  EXPECT_FALSE(install::RemoveTask(run.context, u"A2", u"\\Nowhere", false));
  // A task under \Microsoft\Windows is refused even when the folder is written in a different
  // case.
  EXPECT_FALSE(install::RemoveTask(run.context, u"W1", u"\\microsoft\\Windows", false));
  EXPECT_TRUE(run.Has(u"\\Microsoft\\Windows", u"W1"));
}

TEST(TaskRemoval, EveryTaskOfAFolderButNeverTheRoot) {
  RemovalFixture run;
  EXPECT_FALSE(install::RemoveTask(run.context, u"*.*", u"\\", false));
  EXPECT_FALSE(install::RemoveTask(run.context, u"*.*", u"", false));
  EXPECT_TRUE(run.Has(u"\\", u"Root"));
  // Deeper held only X1.
  EXPECT_TRUE(install::RemoveTask(run.context, u"*.*", u"\\Acme\\Sub\\Deep\\Deeper", false));
  // The emptied folder goes; the one above still holds a task.
  EXPECT_FALSE(run.sim.tasks.FolderExists(u"\\Acme\\Sub\\Deep\\Deeper"));
  EXPECT_TRUE(run.sim.tasks.FolderExists(u"\\Acme\\Sub\\Deep"));
}

TEST(TaskRemoval, RecursiveReachesTwoLevelsAndLeavesMicrosoftAlone) {
  RemovalFixture run;
  // The spaces around the name are trimmed before *.*<recursive> is recognised.
  EXPECT_TRUE(install::RemoveTask(run.context, u" *.*<recursive> ", u"\\Acme", false));
  for (auto [folder, name] : std::vector<std::pair<const char16_t*, const char16_t*>>{
           {u"\\Acme", u"A1"}, {u"\\Acme", u"A2"}, {u"\\Acme\\Sub", u"S1"},
           {u"\\Acme\\Sub\\Deep", u"D1"}}) {
    EXPECT_FALSE(run.Has(folder, name)) << text::ToUtf8(name);
  }
  EXPECT_TRUE(run.Has(u"\\Acme\\Sub\\Deep\\Deeper", u"X1"));  // three levels down
  // A folder named Microsoft is skipped even inside the recursive sweep.
  EXPECT_TRUE(run.Has(u"\\Acme\\Microsoft", u"M1"));
  EXPECT_TRUE(run.Has(u"\\", u"Root"));
}

TEST(TaskRunning, RunOrRunExBySessionAndFlags) {
  struct Case {
    int32_t session, flags;
    bool run_ex;
    int32_t passed_flags, passed_session;
  };
  // Session -99 with no flags uses the plain run; a session other than -99, or any flag, uses the
  // extended run. A session other than -99 adds 4 to the flags, so 1 becomes 5, and -1 resolves to
  // console session 1. With -99 the flags and the session pass unchanged.
  const std::vector<Case> cases = {
      {-99, 0, false, 0, -99},
      {-1, 0, true, 4, 1},  // the console session
      {0, 0, true, 4, 0},
      {2, 1, true, 5, 2},
      {-99, 2, true, 2, -99},
  };
  for (const Case& c : cases) {
    TaskFixture run;
    ASSERT_EQ(run.Create(Block({u"TaskName:Go", u"TaskFolder:\\Acme"})), 1);
    install::TaskRunRequest request;
    request.name = u"Go";
    request.folder = u"\\Acme";
    request.session_id = c.session;
    request.flags = c.flags;
    EXPECT_TRUE(install::RunTask(run.context, request));
    ASSERT_EQ(run.sim.tasks.Runs().size(), 1u);
    const auto& made = run.sim.tasks.Runs()[0];
    EXPECT_EQ(made.run_ex, c.run_ex);
    EXPECT_EQ(made.flags, c.passed_flags);
    EXPECT_EQ(made.session, c.passed_session);
  }
  TaskFixture run;
  install::TaskRunRequest missing;
  missing.name = u"Nothing";
  // Running a task that does not exist fails.
  EXPECT_FALSE(install::RunTask(run.context, missing));
}

TEST(TaskPasswords, MaskedInTheLogSealedOnlyWhereTheUninstallerNeedsThem) {
  TaskFixture run;
  const Text block = Block({u"TaskName:T", u"PW:s3cret!", u"UserId:PC\\Ann"});
  // The password value becomes eight asterisks whatever its length: s3cret! has seven characters.
  EXPECT_EQ(install::MaskedTaskText(block), Block({u"TaskName:T", u"PW:********", u"UserId:PC\\Ann"}));
  // For the uninstall delete action the PW line is dropped entirely.
  EXPECT_EQ(install::TaskTextForUninstall(run.context, u"UNINSTALLDELETE", block),
            Block({u"TaskName:T", u"UserId:PC\\Ann"}));
  // For UninstallCreate the password is sealed into a PWPROTECTED line, so its plain text no
  // longer appears.
  const Text kept = install::TaskTextForUninstall(run.context, u"UninstallCreate", block);
  EXPECT_EQ(kept.find(u"s3cret"), Text::npos);
  EXPECT_NE(kept.find(u"\r\nPWPROTECTED:"), Text::npos);
  Text opened;
  ASSERT_TRUE(install::OpenTaskText(run.context, kept, opened));
  // Opening turns the sealed line back into PW with its original value.
  EXPECT_EQ(opened, Block({u"TaskName:T", u"PW:s3cret!", u"UserId:PC\\Ann"}));
  // Sealed on another computer: the password cannot be opened and is left out.
  run.sim.protection.machine_key ^= 1;
  EXPECT_FALSE(install::OpenTaskText(run.context, kept, opened));
  // The failed open still yields the block, just without the PW line.
  EXPECT_EQ(opened, Block({u"TaskName:T", u"UserId:PC\\Ann"}));
}

}  // namespace
}  // namespace kvx::testing
