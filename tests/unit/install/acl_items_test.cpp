// The permission phase against the simulated Windows: the tool the installed
// uninstaller writes into a folder of this run, the command line each item
// runs, the saved permissions, the log lines and the records the uninstall
// data file is written from.
#include <gtest/gtest.h>

#include "install/acl_items.h"
#include "tests/unit/install/run_program_fixture.h"

namespace kvx::testing {
namespace {

constexpr char16_t kProgramFolder[] = u"C:\\Program Files\\Demo";
constexpr char16_t kUninstaller[] = u"C:\\Program Files\\Demo\\KVXun.exe";
// Where the first saved permissions go: a numbered file in the UninstData folder under the program
// folder.
constexpr char16_t kBackup1[] = u"C:\\Program Files\\Demo\\UninstData\\kvxaclrest1.dat";
// The fixture stores this text as language text 89, and it is the notice that failures are
// expected to show.
constexpr char kFailureNotice[] =
    "Notice: There was a problem setting security permissions on your computer. Install will "
    "continue, but be advised that the program may not be installed correctly or operate as "
    "intended.";
constexpr char kToolMissingNotice[] =
    "Notice: Be advised that there was a problem setting security permissions on your computer. "
    "Install will continue, but it may or may not install correctly and even if it does, it may "
    "not operate as intended.";

// Lets tests pass the common fields first, leaving when and custom empty, while returning them in
// the order the AclItem aggregate takes them.
definition::AclItem Item(const char16_t* name, const char16_t* applies_to, const char16_t* mode,
                         const char16_t* permission, const char16_t* object,
                         const char16_t* when = u"", const char16_t* custom = u"") {
  return {name, when, applies_to, mode, permission, object, custom};
}

// How the tool behaves in a test: its exit code, a text for its own log and
// whether it writes the backup file a "-bckp" asks for.
struct ToolScript {
  uint32_t exit_code = 0;
  std::string log_text = "done";
  // Only matters for a run that has both -actn list and a -bckp option.
  bool writes_backup = true;
};

class AclItemsTest : public RunProgramTest {
 protected:
  // Every test starts with the program folder, a temp folder, the uninstaller name, the account
  // name that Current User items resolve to, and the failure notice text.
  AclItemsTest() {
    sim.files.MakeFolder(kProgramFolder);
    context.folders.ProgramFolder = kProgramFolder;
    context.folders.TempFolder = kTemp;
    context.settings.UNINSTALLERNAME = u"KVXun.exe";
    context.account.AccountName = u"Alice";
    context.language.texts[89] = text::FromUtf8(kFailureNotice);
  }

  // The phase, with the log read from its start on.
  void Process() {
    // Remembers where the log ended, so PhaseLines sees only what this call adds and one test can
    // run the phase several times.
    phase_start_ = Log().size();
    install::ProcessAclItems(context);
  }

  // The installed uninstaller: on "/GETSETACL" + quoted folder it writes the
  // tool there, as the real one does.
  void InstallUninstaller(ToolScript tool = {}, bool tool_as_link = false) {
    // The callback runs when the simulator starts the uninstaller, so the last recorded start is
    // this run and its arguments are read from there.
    AddProgram(kUninstaller, 0, [this, tool, tool_as_link] {
      const Text arguments = sim.processes.starts().back().start.arguments;
      const size_t open = arguments.find(u'"');
      // A run writes a tool only when its arguments start with /GETSETACL and a quote; rfind at
      // position 0 acts as a starts-with test.
      if (arguments.rfind(u"/GETSETACL \"", 0) != 0 || open == text::npos) return;
      // The folder is everything between the first quote and the final character. For /GETSETACL
      // "C:\X" (17 characters) open is 11, and substr(12, 4) gives C:\X.
      tool_folder = arguments.substr(open + 1, arguments.size() - open - 2);
      const Text path = tool_folder + u"\\KVX-SetACL.exe";
      // A folder marked as a reparse point stands where the tool should be; no program is
      // registered there, so nothing can run.
      if (tool_as_link) {
        sim.files.MakeFolder(path);
        sim.files.MakeReparsePoint(path);
        return;
      }
      // Registering the path makes starting it exit with the script's code and call RunTool.
      sim.files.WriteFile(path, "MZ");
      sim.processes.AddProgram(path, tool.exit_code, [this, tool] { RunTool(tool); });
    });
  }

  // The tool's arguments, from the start on record; it writes its log and the backup.
  void RunTool(const ToolScript& tool) {
    // Records each run's arguments so tests can compare the exact command line the phase built.
    const Text arguments = sim.processes.starts().back().start.arguments;
    tool_runs.push_back(arguments);
    // Returns the text between the first pair of quotes after option, or empty when option is
    // absent; for -log "C:\a.dat" it returns C:\a.dat.
    auto quoted_after = [&](const char16_t* option) -> Text {
      const size_t at = arguments.find(option);
      if (at == text::npos) return {};
      const size_t open = arguments.find(u'"', at);
      return arguments.substr(open + 1, arguments.find(u'"', open + 1) - open - 1);
    };
    const Text log = quoted_after(u" -log ");
    if (!log.empty()) sim.files.WriteFile(log, tool.log_text);
    const Text backup = quoted_after(u" -bckp ");
    // Only a listing run writes the backup, so a change run that also names -bckp never creates
    // it.
    if (!backup.empty() && tool.writes_backup && arguments.find(u"-actn list") != text::npos)
      sim.files.WriteFile(backup, "saved");
  }

  Lines PhaseLines() {
    // Keeps only the events strictly between the phase's BEGIN and END lines; if either is
    // missing, one sentinel line makes every comparison fail visibly.
    Lines lines = EventLines(Log().substr(phase_start_));
    auto begin = std::find(lines.begin(), lines.end(), " - BEGIN ACLITEM (Security Permissions) Processing");
    auto end = std::find(lines.begin(), lines.end(), " - END ACLITEM (Security Permissions) Processing");
    if (begin == lines.end() || end == lines.end()) return {"(phase missing)"};
    return Lines(begin + 1, end);
  }

  std::vector<std::string> Notices() {
    std::vector<std::string> notices;
    for (const auto& shown : sim.ui.shown) notices.push_back(text::ToUtf8(shown.message));
    return notices;
  }

  // The log option that ends each tool command; n is 1 for the first tool run of a phase.
  Text ToolLog(int n) { return u" -log \"" + tool_folder + u"\\KVX-SetACLoutput" + text::FromInt(n) + u".dat\""; }

  // Taken from the uninstaller's arguments and still held after the phase removes the folder, so
  // tests can check that it is gone.
  Text tool_folder;
  std::vector<Text> tool_runs;

 private:
  size_t phase_start_ = 0;
};

// Each item kind and its words, as the tool reads them, without saving first.
TEST_F(AclItemsTest, EachItemRunsTheCommandBuiltFromItsFields) {
  // Groups such as Users or Everyone become SIDs, Current User becomes the account name Alice, and
  // a domain-qualified name passes through unchanged.
  struct Case {
    definition::AclItem item;
    const char16_t* command;
  } cases[] = {
      {Item(u"FILE/FOLDER", u"Users", u"Grant (Add To)", u"Read & Execute", u"C:\\Program Files\\Demo\\Data"),
       u"-on \"C:\\Program Files\\Demo\\Data\" -ot file -actn ace -ace \"n:S-1-5-32-545;p:read_ex;m:grant;s:y;w:dacl\""},
      {Item(u"reg", u"everyone", u"SET (REPLACE WITH)", u"FULL", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo"),
       u"-on \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\" -ot reg -actn ace -ace \"n:S-1-1-0;p:full;m:set;s:y;w:dacl\""},
      {Item(u"REGISTRY", u"Authenticated Users", u"Revoke", u"Change", u"HKLM\\SOFTWARE\\Demo"),
       u"-on \"HKLM\\SOFTWARE\\Demo\" -ot reg -actn ace -ace \"n:S-1-5-11;p:change;m:revoke;s:y;w:dacl\""},
      {Item(u"FOLDER", u"Current User", u"Deny", u"Write", u"C:\\Data"),
       u"-on \"C:\\Data\" -ot file -actn ace -ace \"n:Alice;p:write;m:deny;s:n;w:dacl\""},
      {Item(u"FILE", u"Power Users", u"Grant (Add To)", u"List Folder", u"C:\\Data\\a.txt"),
       u"-on \"C:\\Data\\a.txt\" -ot file -actn ace -ace \"n:S-1-5-32-547;p:list_folder;m:grant;s:y;w:dacl\""},
      {Item(u"FILE", u"SIMPC\\svc", u"Audit Mode", u"Special Bits", u"C:\\Data\\a.txt"),
       u"-on \"C:\\Data\\a.txt\" -ot file -actn ace -ace \"n:SIMPC\\svc;p:special bits;m:audit mode;s:n;w:dacl\""},
      {Item(u"PRINTER", u"Guests", u"Grant (Add To)", u"Profile", u"Lab"),
       u"-on \"Lab\" -ot  -actn ace -ace \"n:S-1-5-32-546;p:profile;m:grant;s:y;w:dacl\""},
      {Item(u"CUSTOM", u"", u"", u"", u"", u"", u"-on \"MyService\" -ot srv -actn setowner -ownr \"n:S-1-5-32-544\""),
       u"-on \"MyService\" -ot srv -actn setowner -ownr \"n:S-1-5-32-544\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.command));
    // For every kind except CUSTOM, BuildAclCommand must produce the expected command. For CUSTOM
    // its result must differ from the custom text, yet the tool still runs that custom text.
    EXPECT_EQ(install::BuildAclCommand(context, c.item) == c.command, c.item.name != u"CUSTOM");
    tool_runs.clear();
    // With no restore there is no backup run first, so exactly one tool run, the change itself, is
    // expected.
    context.settings.ACLNOAUTORESTORE = true;
    context.blocks.acl_items = {c.item};
    InstallUninstaller();
    Process();
    ASSERT_EQ(tool_runs.size(), 1u);
    // The phase appends the log option after the built command.
    EXPECT_EQ(tool_runs[0], c.command + ToolLog(1));
    const auto& tool_start = sim.processes.starts().back();
    EXPECT_EQ(tool_start.start.file, tool_folder + u"\\KVX-SetACL.exe");
    EXPECT_EQ(tool_start.start.show, platform::show_window::kHide);
    EXPECT_TRUE(tool_start.start.wait);
  }
}

// The uninstaller is asked hidden for a tool in a new folder of this run; the
// folder is gone afterwards and an item for the uninstall runs nothing now.
TEST_F(AclItemsTest, TheToolComesFromTheUninstallerIntoAFolderOfThisRun) {
  // An item for uninstall time is only prepared: its command is stored in custom_line and only the
  // uninstaller starts.
  context.blocks.acl_items = {
      Item(u"REG", u"Users", u"Grant (Add To)", u"Read", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo", u"uninstall")};
  InstallUninstaller();
  Process();
  ASSERT_EQ(sim.processes.starts().size(), 1u);
  const auto& start = sim.processes.starts()[0].start;
  EXPECT_EQ(start.file, kUninstaller);
  EXPECT_EQ(start.show, platform::show_window::kHide);
  EXPECT_TRUE(start.wait);
  EXPECT_EQ(start.arguments, u"/GETSETACL \"" + tool_folder + u"\"");
  // The per-run folder is created in the temp folder under a KVXACL prefix.
  EXPECT_EQ(tool_folder.rfind(u"C:\\Temp\\KVXACL", 0), 0u) << text::ToUtf8(tool_folder);
  EXPECT_FALSE(sim.files.Exists(tool_folder)) << "the run's folder is removed";
  EXPECT_EQ(context.blocks.acl_items[0].custom_line,
            u"-on \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\" -ot reg -actn ace -ace "
            u"\"n:S-1-5-32-545;p:read;m:grant;s:y;w:dacl\"");
  // Such an item logs nothing between BEGIN and END.
  EXPECT_EQ(PhaseLines(), Lines{});
  EXPECT_TRUE(Notices().empty());
}

// Without a plain tool file nothing runs, nothing is recorded, and the
// notice says so; a folder planted where the tool should be is no tool.
TEST_F(AclItemsTest, ATheToolThatIsMissingOrALinkSuspendsThePhase) {
  // Two ways to lack a tool, one uninstaller that writes nothing and one that plants a
  // reparse-point folder, must give the same log, notice and records.
  for (bool as_link : {false, true}) {
    SCOPED_TRACE(as_link ? "link" : "missing");
    sim.ui.shown.clear();
    context.blocks.acl_items = {Item(u"FOLDER", u"Users", u"Grant (Add To)", u"Full", u"C:\\Data")};
    if (as_link) {
      InstallUninstaller({}, true);
    } else {
      // Registered with no callback, so /GETSETACL produces no tool.
      AddProgram(kUninstaller, 0);
    }
    Process();
    EXPECT_EQ(PhaseLines(), (Lines{" - ERROR: ACLITEM preparation failed.  The uninstaller was unable to "
                                   "extract the KVX-SetACL.exe program to the temp folder.  Further "
                                   "ACLITEM processing suspended."}));
    EXPECT_EQ(Notices(), std::vector<std::string>{kToolMissingNotice});
    // The items are dropped, so none of them reach the uninstall records.
    EXPECT_TRUE(context.blocks.acl_items.empty());
    EXPECT_TRUE(tool_runs.empty());
  }
}

// Exit codes and the tool's own log decide the outcome; only a change that
// happened with saved permissions leaves a restore for the uninstall.
TEST_F(AclItemsTest, TheToolsOutcomeDecidesTheLogLineNoticeAndRecord) {
  struct Case {
    ToolScript tool;
    bool no_restore;
    Lines outcome;  // after the "Attempting" line
    bool notice;
    const char16_t* when;
  } cases[] = {
      {{0, "done", true}, false, {" - Success modifying security permissions"}, false, u"RESTORE"},
      {{0, "done", true}, true,
       {" - Success modifying security permissions",
        " - This change is not undone at uninstall (ACLNOAUTORESTORE)"}, false, u""},
      {{0, "Error: ACCESS is denied.", true}, true,
       {" - ERROR: Unable to modify security permissions - return error code: 99 (access is denied)"}, true, u""},
      {{5, "done", true}, true,
       {" - ERROR: Unable to modify security permissions - return error code: 5 (access is denied / call to GetNamedSecurityInfo failed)"},
       true, u""},
      {{9, "done", true}, true,
       {" - ERROR: Unable to modify security permissions - return error code: 9 (permissions specified are invalid)"},
       true, u""},
      {{12, "done", true}, false,
       {" - ERROR: Unable to modify security permissions - return error code: 12 (privilege could not be enabled)"},
       true, u"RESTORE"},
      {{42, "done", true}, true, {" - ERROR: Possible problem modifying security permissions - return error code: 42"}, true, u""},
  };
  // A zero exit whose log reports a denial counts as a failure with code 99, whatever the letter
  // case. Code 42 only rates as a possible problem. With restore on, when becomes RESTORE after
  // success and after exit 12 alike.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome[0]);
    sim.ui.shown.clear();
    context.settings.ACLNOAUTORESTORE = c.no_restore;
    context.blocks.acl_items = {Item(u"FOLDER", u"Users", u"Grant (Add To)", u"Full", u"C:\\Data")};
    InstallUninstaller(c.tool);
    Process();
    Lines lines = PhaseLines();
    // The lines before Attempting depend on the backup step, so only what follows it is compared.
    const auto attempt = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind(" - Attempting to modify", 0) == 0;
    });
    ASSERT_NE(attempt, lines.end());
    EXPECT_EQ(Lines(attempt + 1, lines.end()), c.outcome);
    EXPECT_EQ(Notices(), c.notice ? std::vector<std::string>{kFailureNotice} : std::vector<std::string>{});
    EXPECT_EQ(context.blocks.acl_items[0].when, c.when);
  }
}

TEST_F(AclItemsTest, ANoticeForFailuresOnlyWithAclShowError) {
  // With ACLSHOWERROR off, even a failing exit code shows no notice.
  context.settings.ACLSHOWERROR = false;
  context.blocks.acl_items = {Item(u"FOLDER", u"Users", u"Grant (Add To)", u"Full", u"C:\\Data")};
  InstallUninstaller({5, "done", true});
  Process();
  EXPECT_TRUE(Notices().empty());
}

// The permissions are saved into the program's UninstData folder first; the
// item then carries the restore command, and the backup goes at uninstall.
TEST_F(AclItemsTest, PermissionsAreSavedBeforeTheChange) {
  // ACLNOAUTORESTORE is not set here, so the tool first lists the object's permissions as SDDL
  // into the backup file, and the change runs after that.
  context.blocks.acl_items = {
      Item(u"REG", u"Users", u"Grant (Add To)", u"Full", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo")};
  InstallUninstaller();
  Process();
  const Text backup = kBackup1;
  ASSERT_EQ(tool_runs.size(), 2u);
  EXPECT_EQ(tool_runs[0], u"-on \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\" -ot reg -actn list -lst "
                          u"\"f:sddl;w:d\" -bckp \"" + backup + u"\"" + ToolLog(1));
  const auto& item = context.blocks.acl_items[0];
  EXPECT_EQ(item.when, u"RESTORE");
  // The stored restore command reads back the backup file; the object named in it is a fixed dummy
  // entry.
  EXPECT_EQ(item.custom_line, u"-on \"dummy entry\" -ot file -actn restore -bckp \"" + backup + u"\"");
  // Recording both the folder and the file puts them into the records the uninstall data file is
  // written from.
  EXPECT_EQ(context.records.CreatedFolders, std::vector<Text>{u"C:\\Program Files\\Demo\\UninstData"});
  EXPECT_EQ(context.records.UninstallFiles, std::vector<Text>{backup});
  EXPECT_TRUE(sim.files.Exists(backup));
  const Lines lines = PhaseLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], " - Success backing up security permissions");
}

// The logged-on user's own registry, for an install elevated on that user's
// behalf: the tool runs with the user's token from a copy in the user's temp
// folder, and the saved permissions come over into the program's UninstData.
TEST_F(AclItemsTest, TheCurrentUsersKeysAreChangedWithTheUsersToken) {
  // An impersonated install on behalf of a logged-on user runs HKEY_CURRENT_USER work with that
  // user's token, starting the tool from a copy in the user's temp folder.
  constexpr char16_t kUserTemp[] = u"C:\\Users\\Bob\\AppData\\Local\\Temp";
  sim.files.MakeFolder(kUserTemp);
  context.settings.UserTempFolder = kUserTemp;
  context.account.Impersonation = true;
  context.account.LoggedOnUser = u"Bob";
  context.account.UserToken = 0x55;
  context.blocks.acl_items = {
      Item(u"REG", u"Current User", u"Grant (Add To)", u"Full", u"HKEY_CURRENT_USER\\Software\\Demo")};
  InstallUninstaller();
  std::vector<platform::ProcessStart> user_runs;
  // Matches the tool by file name wherever it was copied. The backup path is cut from the raw
  // command line by skipping the 8 characters of the space, -bckp, a space and the quote.
  sim.processes.AddProgramNamed(u"KVX-SetACL.exe", 0, [this, &user_runs] {
    user_runs.push_back(sim.processes.starts().back().start);
    const Text line = sim.processes.starts().back().command_line;
    const size_t bckp = line.find(u" -bckp \"");
    if (bckp != text::npos && line.find(u"-actn list") != text::npos)
      sim.files.WriteFile(line.substr(bckp + 8, line.find(u'"', bckp + 8) - bckp - 8), "saved");
  });
  Process();
  ASSERT_EQ(user_runs.size(), 2u) << "the backup, then the change";
  for (const auto& start : sim.processes.starts()) {
    // Only tool starts are checked for the token and location; the uninstaller's start is skipped.
    if (start.command_line.find(u"KVX-SetACL.exe") == text::npos) continue;
    EXPECT_EQ(start.token, 0x55u) << text::ToUtf8(start.command_line);
    EXPECT_EQ(start.command_line.rfind(u"\"" + Text(kUserTemp) + u"\\KVXACL", 0), 0u)
        << text::ToUtf8(start.command_line);
  }
  EXPECT_TRUE(tool_runs.empty()) << "the elevated copy of the tool is not used";
  const auto& item = context.blocks.acl_items[0];
  EXPECT_EQ(item.custom_line,
            u"<IMP>-on \"dummy entry\" -ot file -actn restore -bckp \"" + Text(kBackup1) + u"\"");
  EXPECT_EQ(sim.files.ReadText(kBackup1), "saved");
  const Lines lines = PhaseLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), " - Performing as non-admin"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), " - Success backing up security permissions"), lines.end());
}

// A backup the tool did not write cannot be restored: the change is then
// logged as one the uninstall does not undo, instead of a restore that would
// fail at every uninstall.
TEST_F(AclItemsTest, AChangeWithoutSavedPermissionsIsLoggedAsNotUndone) {
  // Two ways to end up without a usable backup: a zero exit that writes no file, and a log that
  // reports a denial. Only the first is followed by a change logged as not undone; in both cases
  // when stays empty, so no restore is recorded.
  struct Case {
    ToolScript tool;
    std::string backup_outcome;
    std::string last;
  } cases[] = {
      {{0, "done", false},
       " - Success backing up security permissions",
       " - This change is not undone at uninstall (the permissions were not saved)"},
      {{0, "ACCESS IS DENIED", true},
       " - Failure or possible failure backing up security permissions - return error code: 99 (access is denied)",
       " - ERROR: Unable to modify security permissions - return error code: 99 (access is denied)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backup_outcome);
    context.blocks.acl_items = {Item(u"FOLDER", u"Users", u"Grant (Add To)", u"Full", u"C:\\Data")};
    InstallUninstaller(c.tool);
    Process();
    const Lines lines = PhaseLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], c.backup_outcome);
    EXPECT_EQ(lines.back(), c.last);
    EXPECT_EQ(context.blocks.acl_items[0].when, u"");
  }
}

// The parser takes the object after -on, quoted or bare, along with the -ot type and the -rec
// value. It also lists the parts to save, where w:sacl alone gives s and w:dacl,sacl gives d,s. A
// srv object, or a command in which -on does not come first, yields no target.
TEST(AclBackupTargetTest, SavesWhatTheCommandMayChange) {
  struct Case {
    const char16_t* command;
    bool saved;
    const char16_t* object;
    const char16_t* type;
    const char16_t* recursion;
    const char16_t* parts;
  } cases[] = {
      {u"-on \"C:\\Data\" -ot file -actn ace -ace \"n:S-1-1-0;p:full;w:dacl\"", true, u"\"C:\\Data\"", u"file", u"", u"d"},
      {u"-on \"HKLM\\SOFTWARE\\Demo\" -ot reg -rec yes -actn ace -ace \"n:x;p:read\"", true, u"\"HKLM\\SOFTWARE\\Demo\"", u"reg", u"yes", u"d,s"},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:x;p:read;w:sacl\"", true, u"C:\\Data", u"file", u"", u"s"},
      {u"-on C:\\Data -ot file -actn ace -ace \"n:x;p:read;w:dacl,sacl\"", true, u"C:\\Data", u"file", u"", u"d,s"},
      {u"-on C:\\Data -ot file -actn setprot -op \"dacl:p_nc\" -actn setowner", true, u"C:\\Data", u"file", u"", u"d,o"},
      {u"-on C:\\Data -ot file -actn setgroup -grp \"n:x\"", true, u"C:\\Data", u"file", u"", u"d,s,g"},
      {u"-on MyService -ot srv -actn ace -ace \"n:x;p:start_stop\"", false, u"", u"", u"", u""},
      {u"-ot file -on C:\\Data -actn ace", false, u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.command));
    const auto target = install::AclBackupTargetOf(c.command);
    ASSERT_EQ(target.has_value(), c.saved);
    if (!target) continue;
    EXPECT_EQ(target->object, c.object);
    EXPECT_EQ(target->type, c.type);
    EXPECT_EQ(target->recursion, c.recursion);
    EXPECT_EQ(target->parts, c.parts);
  }
}

}  // namespace
}  // namespace kvx::testing
