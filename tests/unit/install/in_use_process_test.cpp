// Files in use during the file phase: parked in the in-use folder and moved
// into place by Windows at the next restart; system files listed for their
// registration after it.
#include <gtest/gtest.h>

#include "install/in_use_process.h"
#include "install/install_sequence_internal.h"
#include "tests/unit/install/file_phase_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;
using platform::RegistryRoot;
using Moves = std::vector<std::pair<Text, Text>>;

constexpr char16_t kInUse[] = u"C:\\ProgramData\\KVX Setup Installer Platform\\InUseProcessing";
constexpr char16_t kRunOnce[] = u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUNONCE";

// A program of the install is running from the program folder while the
// install replaces it.
class InUseFixture : public FilePhaseFixture {
 public:
  using FilePhaseFixture::FilePhaseFixture;

  void Running(const Text& path, std::string_view content = "old") {
    Write(path, content);
    sim.processes.DeclareRunning(path);
  }
  // A system DLL in use: its newer version replaces the one a program has loaded.
  void LoadedSystemDll(const Text& name) {
    AddFile(name, In(kSystem32, name));
    Running(In(kSysWow64, name));  // where the 32-bit engine's System32 leads
    SetVersion(In(kSetup, name), 2);
    SetVersion(In(kSysWow64, name), 1);
  }
  const Moves& Pending() const { return sim.files.pending_moves(); }
};

TEST(InUseProcess, TwoFilesShareOneFolderAndMoveAtRestart) {
  InUseFixture run;
  run.context.settings.RunMode = RunMode::kVerySilent;
  for (auto name : {u"app.exe", u"tool.exe"}) {
    run.Running(In(kProgram, name));
    run.AddFile(name, In(kProgram, name));
  }
  EXPECT_EQ(run.Run(), std::nullopt);
  const Text folder = Text(kInUse) + u"\\1";
  EXPECT_EQ(run.Pending(), (Moves{{folder + u"\\kvxprocren1.dat", In(kProgram, u"app.exe")},
                                  {folder + u"\\kvxprocren2.dat", In(kProgram, u"tool.exe")}}));
  EXPECT_EQ(run.Read(In(folder, u"kvxprocren2.dat")), "new");
  EXPECT_EQ(run.Read(In(kProgram, u"tool.exe")), "old");  // until the restart
  EXPECT_TRUE(run.context.settings.RestartDue);
  EXPECT_TRUE(run.Installed(In(kProgram, u"app.exe")));
  EXPECT_TRUE(run.Installed(In(kProgram, u"tool.exe")));
  EXPECT_EQ(run.context.records.CreatedFolders, std::vector<Text>{folder});
  EXPECT_FALSE(run.Exists(In(folder, u"KVXregisf.dat")));
  EXPECT_FALSE(run.Exists(In(folder, u"KVXExtraProc.exe")));
  // What Windows moves over installed files at the restart is out of reach
  // of every user but the administrators (and SYSTEM).
  run.sim.security.elevated = false;
  EXPECT_EQ(run.sim.files.DeleteFile(In(folder, u"kvxprocren1.dat")),
            platform::win_error::kAccessDenied);
  EXPECT_EQ(run.sim.files.CreateDirectory(In(kInUse, u"2")), platform::win_error::kAccessDenied);
  run.sim.security.elevated = true;
  EXPECT_TRUE(run.LoggedInOrder(
      {" - Remove original file", " - File is IN USE!  Will set to overwrite on reboot.",
       " - Created folder: C:\\ProgramData\\KVX Setup Installer Platform\\InUseProcessing\\1",
       " - Writing file for reboot replace as: C:\\ProgramData\\KVX Setup Installer "
       "Platform\\InUseProcessing\\1\\kvxprocren1.dat",
       " - Now setting up reboot replace operation",
       " - Reboot move op: C:\\ProgramData\\KVX Setup Installer "
       "Platform\\InUseProcessing\\1\\kvxprocren1.dat<TO>C:\\Program Files\\Acme\\app.exe",
       " - Done processing this file"}));

  // Nothing registers afterwards, so Windows removes the folders once the
  // moves have emptied them: the run made all three.
  install::sequence::ScheduleInUseFolderRemoval(run.context);
  const Moves& pending = run.Pending();
  ASSERT_EQ(pending.size(), 5u);
  EXPECT_EQ(Moves(pending.begin() + 2, pending.end()),
            (Moves{{folder, u""},
                   {kInUse, u""},
                   {u"C:\\ProgramData\\KVX Setup Installer Platform", u""}}));
  EXPECT_TRUE(run.HasEvent(" - Reboot delete op: " + text::ToUtf8(folder)));
}

// The parent folders that existed before stay; a leftover folder keeps its number.
TEST(InUseProcess, ALeftoverFolderOneGivesTwo) {
  struct Case {
    const char* what;
    std::vector<Text> existing;
    Text folder;
    Moves removals;
  } cases[] = {
      {"folder 1 left over", {Text(kInUse) + u"\\1"}, Text(kInUse) + u"\\2",
       {{Text(kInUse) + u"\\2", u""}}},
      {"only the platform folder", {u"C:\\ProgramData\\KVX Setup Installer Platform"},
       Text(kInUse) + u"\\1", {{Text(kInUse) + u"\\1", u""}, {kInUse, u""}}},
  };
  for (const auto& c : cases) {
    InUseFixture run;
    for (const Text& folder : c.existing) run.sim.files.MakeFolder(folder);
    run.Running(In(kProgram, u"app.exe"));
    run.AddFile(u"app.exe", In(kProgram, u"app.exe"));
    EXPECT_EQ(run.Run(), std::nullopt) << c.what;
    EXPECT_EQ(run.context.records.InUseFolderNumber, c.folder.back() - u'0') << c.what;
    EXPECT_EQ(run.Read(In(c.folder, u"kvxprocren1.dat")), "new") << c.what;
    install::sequence::ScheduleInUseFolderRemoval(run.context);
    EXPECT_EQ(Moves(run.Pending().begin() + 1, run.Pending().end()), c.removals) << c.what;
  }
}

// A standard user may create folders under ProgramData, so the parents may
// be theirs already: they become the administrators' own, and a planted link
// in their place is not followed.
TEST(InUseProcess, ParentsAUserMadeAreSecuredOrAvoided) {
  const Text user_temp = u"C:\\Users\\User\\AppData\\Local\\Temp";
  struct Case {
    const char* what;
    bool planted_link;
    Text folder;
  } cases[] = {
      {"made by a user", false, Text(kInUse) + u"\\1"},
      {"a link", true, user_temp + u"\\KVX Setup Installer Platform\\InUseProcessing\\1"},
  };
  for (const auto& c : cases) {
    InUseFixture run;
    run.sim.files.MakeFolder(kInUse);
    if (c.planted_link) run.sim.files.MakeReparsePoint(kInUse);
    run.Running(In(kProgram, u"app.exe"));
    run.AddFile(u"app.exe", In(kProgram, u"app.exe"));
    EXPECT_EQ(run.Run(), std::nullopt) << c.what;
    EXPECT_EQ(run.Read(In(c.folder, u"kvxprocren1.dat")), "new") << c.what;
    run.sim.security.elevated = false;
    for (const Text& parent : {Text(kInUse), Text(u"C:\\ProgramData\\KVX Setup Installer Platform")}) {
      EXPECT_EQ(run.sim.files.CreateDirectory(parent + u"\\x"),
                c.planted_link ? platform::win_error::kSuccess : platform::win_error::kAccessDenied)
          << c.what;
    }
  }
}

TEST(InUseProcess, CurrentUserScopeCannotReplaceAFileInUse) {
  InUseFixture run;
  run.context.settings.RunMode = RunMode::kVerySilent;
  run.context.account.InstallScope = 2;
  run.Running(In(kProgram, u"app.exe"));
  run.AddFile(u"app.exe", In(kProgram, u"app.exe"));
  EXPECT_EQ(run.Run(), ExitCode::kFileInstallError);
  EXPECT_TRUE(run.Pending().empty());
  EXPECT_FALSE(run.Exists(kInUse));
  EXPECT_FALSE(run.context.settings.RestartDue);
}

TEST(InUseProcess, SystemFilesAreListedForRegistrationAfterTheRestart) {
  InUseFixture run;
  run.context.settings.SafeName = u"Acme";
  run.context.account.AccountName = u"PC\\Admin";
  run.LoadedSystemDll(u"k.dll");
  run.LoadedSystemDll(u"m.dll");
  run.sim.system.rc_data[5] = {'M', 'Z', 'u', 'n'};
  EXPECT_EQ(run.Run(), std::nullopt);
  const Text folder = Text(kInUse) + u"\\1";
  // The restart is carried out by the native system, which does not redirect.
  EXPECT_EQ(run.Pending(), (Moves{{folder + u"\\kvxprocren1.dat", In(kSysWow64, u"k.dll")},
                                  {folder + u"\\kvxprocren2.dat", In(kSysWow64, u"m.dll")}}));
  const std::string list = run.Read(In(folder, u"KVXregisf.dat"));
  EXPECT_NE(list.find("C:\\ProgramData\r\nAcme\r\nC:\\Windows\\System32\\k.dll<YESREG>\r\n"
                      "C:\\Windows\\System32\\m.dll<YESREG>\r\n"),
            std::string::npos)
      << list;
  // No uninstaller in the program folder: the engine's own copy is written.
  EXPECT_EQ(run.Read(In(folder, u"KVXExtraProc.exe")), "MZun");
  EXPECT_TRUE(run.LoggedInOrder(
      {" - Call InUseProcess (32-bit)", " - Write KVXregisf.dat to in-use folder",
       " - Write to KVXregisf.dat as 32-bit",
       " - Decompressing uninstaller to in-use folder as KVXExtraProc.exe",
       " - Task scheduler logon task created for Admin context: KVX Setup Installer Helper for "
       "Acme-1",
       " - Task scheduler logon task created for SYSTEM context: KVX Setup Installer Helper for "
       "Acme-2",
       " - Call InUseProcess (32-bit)", " - Write to KVXregisf.dat as 32-bit"}));
  const auto events = run.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(),
                       " - Attempt creating Task Scheduler tasks for KVXExtraProc to process the "
                       "registering of sys files after restart"),
            1);
  const auto admin_task = run.sim.tasks.Find(u"\\", u"KVX Setup Installer Helper for Acme-1");
  const auto system_task = run.sim.tasks.Find(u"\\", u"KVX Setup Installer Helper for Acme-2");
  ASSERT_TRUE(admin_task && system_task);
  EXPECT_EQ(admin_task->exe_path, In(folder, u"KVXExtraProc.exe"));
  EXPECT_EQ(admin_task->exe_arguments, u"/WTS1 /PROCREG:" + folder);
  EXPECT_EQ(system_task->exe_arguments, u"/WTS2 /PROCREG:" + folder);
  EXPECT_EQ(admin_task->user_id, u"PC\\Admin");
  EXPECT_EQ(admin_task->trigger_user_id, u"PC\\Admin");
  EXPECT_EQ(system_task->user_id, u"SYSTEM");
  EXPECT_EQ(system_task->delay, u"PT0M20S");
  EXPECT_EQ(admin_task->trigger_type, 9);   // TASK_TRIGGER_LOGON
  EXPECT_EQ(admin_task->logon_type, 3);     // TASK_LOGON_INTERACTIVE_TOKEN
  EXPECT_TRUE(admin_task->run_level_highest);
  EXPECT_EQ(admin_task->restart_interval, u"PT15M");
  EXPECT_EQ(system_task->restart_interval, u"PT20M");
  EXPECT_EQ(admin_task->delete_expired_after, u"PT30M");
  EXPECT_EQ(admin_task->execution_time_limit, u"PT5M");
  EXPECT_FALSE(run.sim.registry.GetString(RegistryRoot::kCurrentUser, kRunOnce, u"KVXRegModAcme"));
  // KVXExtraProc.exe cleans the folder up after registering.
  install::sequence::ScheduleInUseFolderRemoval(run.context);
  EXPECT_EQ(run.Pending().size(), 2u);
}

// Where logon tasks cannot be made, the user's RunOnce value starts the program.
TEST(InUseProcess, RunOnceWhenTasksAreUnavailable) {
  enum class Refusal { kNoScheduler, kWindowsXp, kTaskRefused };
  struct Case {
    const char* what;
    Refusal refusal;
    const char* line;
  } cases[] = {
      {"no Task Scheduler 2.0", Refusal::kNoScheduler,
       " - This is Pre-Vista OS or Task Scheduler 2.0 not available, so write RunOnce key to "
       "KVXExtraProc program which will just process the registering of sys files after restart"},
      {"Windows XP", Refusal::kWindowsXp,
       " - This is Pre-Vista OS or Task Scheduler 2.0 not available, so write RunOnce key to "
       "KVXExtraProc program which will just process the registering of sys files after restart"},
      {"task 1 refused", Refusal::kTaskRefused,
       " - Task scheduler didn't work (Error -2147024891), so do Pre-Vista way: Write RunOnce key "
       "to KVXExtraProc program which will just process the registering of sys files after "
       "restart"},
  };
  for (const auto& c : cases) {
    InUseFixture run;
    run.context.settings.SafeName = u"Acme";
    run.context.settings.UNINSTALLERNAME = u"Uninstall-Acme.exe";
    run.Write(In(kProgram, u"Uninstall-Acme.exe"), "uninstaller");
    run.LoadedSystemDll(u"k.dll");
    if (c.refusal == Refusal::kNoScheduler) run.sim.tasks.SetAvailable(false);
    if (c.refusal == Refusal::kWindowsXp) run.context.system.OsMajor = 5;
    if (c.refusal == Refusal::kTaskRefused) run.sim.tasks.FailNextRegistration(0x80070005);
    EXPECT_EQ(run.Run(), std::nullopt) << c.what;
    const Text folder = Text(kInUse) + u"\\1";
    EXPECT_TRUE(run.HasEvent(c.line)) << c.what;
    EXPECT_EQ(run.sim.registry.GetString(RegistryRoot::kCurrentUser, kRunOnce, u"KVXRegModAcme"),
              In(folder, u"KVXExtraProc.exe") + u" /PROCREG:" + folder)
        << c.what;
    EXPECT_EQ(run.sim.tasks.Count(), 0u) << c.what;
    EXPECT_EQ(run.Read(In(folder, u"KVXExtraProc.exe")), "uninstaller") << c.what;
    EXPECT_TRUE(run.HasEvent(" - Copying uninstaller to in-use folder as KVXExtraProc.exe"));
  }
}

// Restart-time moves name the file where the native system finds it.
TEST(ScheduleRestartOperation, TargetAsTheNativeSystemSeesIt) {
  struct Case {
    const char* what;
    bool windows_64, redirection_off;
    uint32_t platform, major, minor;
    Text target;
    Moves pending;
    const char* line;  // nullptr: none
  } cases[] = {
      {"redirection on", true, false, 2, 10, 0, In(kSystem32, u"k.dll"),
       {{u"C:\\P\\n.dat", In(kSysWow64, u"k.dll")}},
       " - Reboot move op: C:\\P\\n.dat<TO>C:\\Windows\\SysWOW64\\k.dll"},
      {"redirection off", true, true, 2, 10, 0, In(kSystem32, u"k.dll"),
       {{u"C:\\P\\n.dat", In(kSystem32, u"k.dll")}},
       " - Reboot move op: C:\\P\\n.dat<TO>C:\\Windows\\System32\\k.dll"},
      {"32-bit Windows", false, false, 2, 10, 0, In(kSystem32, u"k.dll"),
       {{u"C:\\P\\n.dat", In(kSystem32, u"k.dll")}},
       " - Reboot move op: C:\\P\\n.dat<TO>C:\\Windows\\System32\\k.dll"},
      {"Windows 2000", false, false, 2, 5, 0, In(kSystem32, u"k.dll"),
       {{u"C:\\P\\n.dat", In(kSystem32, u"k.dll")}}, nullptr},
      {"Windows 98", false, false, 1, 4, 10, In(kSystem32, u"k.dll"), {}, nullptr},
      {"delete", true, false, 2, 10, 0, u"", {{u"C:\\P\\n.dat", u""}},
       " - Reboot delete op: C:\\P\\n.dat"},
  };
  for (const auto& c : cases) {
    InUseFixture run(c.windows_64);
    run.Write(u"C:\\P\\n.dat", "new");
    run.Write(In(c.windows_64 ? kSysWow64 : kSystem32, u"k.dll"), "old");
    run.context.system.RedirectionOff = c.redirection_off;
    run.context.system.OsPlatform = c.platform;
    run.context.system.OsMajor = c.major;
    run.context.system.OsMinor = c.minor;
    install::ScheduleRestartOperation(run.context, u"C:\\P\\n.dat", c.target);
    EXPECT_EQ(run.Pending(), c.pending) << c.what;
    const auto events = run.Events();
    const bool logged = std::any_of(events.begin(), events.end(), [](const std::string& line) {
      return line.find("Reboot") != std::string::npos;
    });
    EXPECT_EQ(logged, c.line != nullptr) << c.what;
    if (c.line) {
      EXPECT_TRUE(run.HasEvent(c.line)) << c.what;
    }
  }
}

// When no folder can be made under the program data folder, the temp folder
// takes the file.
TEST(InUseProcess, FallsBackToTheTempFolder) {
  InUseFixture run;
  run.sim.files.FailNextCallOn("CreateDirectory", u"C:\\ProgramData\\KVX Setup Installer Platform",
                               platform::win_error::kAccessDenied);
  run.Running(In(kProgram, u"app.exe"));
  run.AddFile(u"app.exe", In(kProgram, u"app.exe"));
  EXPECT_EQ(run.Run(), std::nullopt);
  const Text folder = Text(kTemp) + u"\\KVX Setup Installer Platform\\InUseProcessing\\1";
  EXPECT_EQ(run.Read(In(folder, u"kvxprocren1.dat")), "new");
  EXPECT_TRUE(run.LoggedInOrder(
      {" - ERROR: Could not create folder: C:\\ProgramData\\KVX Setup Installer "
       "Platform\\InUseProcessing",
       " - Switching to use alternate folder: " + text::ToUtf8(kTemp) +
           "\\KVX Setup Installer Platform\\InUseProcessing",
       " - Created folder: " + text::ToUtf8(folder)}));
}

}  // namespace
}  // namespace kvx::testing
