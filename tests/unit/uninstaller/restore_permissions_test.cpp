// The uninstaller runs the data file's ACLCUSTOMLINE lines with the tool it
// carries, written into a new folder of its own; a line that does not succeed
// leaves the removal failed and the data file in place for another try.
#include <gtest/gtest.h>

#include "tests/unit/uninstaller/uninstaller_fixture.h"
#include "uninstaller/undo_security.h"

namespace kvx::uninstaller {
namespace {

using testing::DataFile;
using testing::kDataPath;
using testing::UninstallerFixture;

constexpr char kRestore[] =
    "-on \"dummy entry\" -ot file -actn restore -bckp \"C:\\Program Files (x86)\\Tool\\UninstData\\kvxaclrest1.dat\"";
constexpr char16_t kBackup[] = u"C:\\Program Files (x86)\\Tool\\UninstData\\kvxaclrest1.dat";
constexpr char kBackupListed[] = "C:\\Program Files (x86)\\Tool\\UninstData\\kvxaclrest1.dat\r\n";
constexpr char kChange[] =
    "-on \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Tool\" -ot reg -actn ace -ace \"n:S-1-5-32-545;p:read;m:revoke;s:y;w:dacl\"";

struct RestoreFixture : UninstallerFixture {
  RestoreFixture() { windows.system.rc_data[30] = {'M', 'Z', 'a', 'c', 'l'}; }

  // The tool as it runs: its command line on record, its log written.
  void ScriptTool(uint32_t exit_code, std::string log_text = "done") {
    windows.processes.AddProgramNamed(u"KVX-SetACL.exe", exit_code, [this, log_text] {
      const Text line = windows.processes.starts().back().command_line;
      tool_lines.push_back(text::ToUtf8(line));
      const size_t log = line.find(u" -log \"");
      if (log != text::npos)
        windows.files.WriteFile(line.substr(log + 7, line.size() - log - 8), log_text);
    });
  }

  std::vector<std::string> tool_lines;
};

// The command part of each tool start, without the tool and its log.
std::vector<std::string> Commands(const std::vector<std::string>& lines) {
  std::vector<std::string> commands;
  for (const auto& line : lines) {
    const size_t tool_end = line.find("\\KVX-SetACL.exe\" ");
    const size_t log = line.find(" -log \"");
    commands.push_back(line.substr(tool_end + 17, log - tool_end - 17));
  }
  return commands;
}

TEST(UninstallerPermissionsTest, RunsEachLineWithItsOwnToolInOrder) {
  RestoreFixture f;
  f.ScriptTool(0);
  f.windows.files.WriteFile(kBackup, "D:P(A;;FA;;;BA)");
  f.WriteData(DataFile(kBackupListed, "",
                       std::string("ACLCUSTOMLINE:") + kRestore + "\r\nACLCUSTOMLINE:" + kChange + "\r\n"));
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  EXPECT_FALSE(f.Exists(kBackup)) << "restored: the saved permissions go with the other files";
  EXPECT_EQ(Commands(f.tool_lines), (std::vector<std::string>{kRestore, kChange}));
  ASSERT_FALSE(f.tool_lines.empty());
  const std::string& first = f.tool_lines[0];
  EXPECT_EQ(first.rfind("\"C:\\Users\\User\\AppData\\Local\\Temp\\KVXACL", 0), 0u) << first;
  const Text tool = text::FromUtf8(first.substr(1, first.find('"', 1) - 1));
  EXPECT_FALSE(f.windows.files.Exists(tool)) << "the tool's folder goes afterwards";
  EXPECT_EQ(f.windows.processes.starts()[0].start.show, platform::show_window::kHide);
  EXPECT_FALSE(f.Exists(kDataPath));
}

// Not restored is never complete: the exit code says so, and the data file and
// the saved permissions stay, so that a later uninstall can restore them.
TEST(UninstallerPermissionsTest, ALineThatDoesNotSucceedFailsTheRemoval) {
  struct Case {
    const char* name;
    std::string line;
    uint32_t exit_code;
    std::string tool_log;
    bool tool_carried;
    size_t tool_runs;
  } cases[] = {
      {"tool error", kRestore, 4, "done", true, 1},
      {"access denied in the tool's log", kRestore, 0, "ERROR: Access is denied", true, 1},
      {"no tool carried", kRestore, 0, "done", false, 0},
      {"saved in the user's context", std::string("<IMP>") + kRestore, 0, "done", true, 0},
  };
  for (const auto& c : cases) {
    RestoreFixture f;
    if (!c.tool_carried) f.windows.system.rc_data.erase(30);
    f.ScriptTool(c.exit_code, c.tool_log);
    f.windows.files.WriteFile(kBackup, "D:P(A;;FA;;;BA)");
    f.WriteData(DataFile(kBackupListed, "", "ACLCUSTOMLINE:" + c.line + "\r\n"));
    EXPECT_EQ(f.Run(), UninstallExit::kFailed) << c.name;
    EXPECT_TRUE(f.Exists(kDataPath)) << c.name;
    EXPECT_TRUE(f.Exists(kBackup)) << c.name;
    EXPECT_EQ(f.tool_lines.size(), c.tool_runs) << c.name;
  }
}

// The log names what was not restored and why.
TEST(UninstallerPermissionsTest, AUserContextRestoreIsLoggedAsNotRestored) {
  RestoreFixture f;
  EngineContext context(f.windows.platform());
  context.folders.TempFolder = u"C:\\Users\\User\\AppData\\Local\\Temp";
  UninstallData data;
  data.later_lines = {text::FromUtf8(std::string("ACLCUSTOMLINE:<IMP>") + kRestore)};
  PathSafety safety(f.windows.platform());
  UninstallSession session(context, data, safety);
  RestorePermissions(session);
  EXPECT_EQ(session.failures, 1);
  ASSERT_EQ(session.journal.size(), 1u);
  EXPECT_EQ(text::ToUtf8(session.journal[0]),
            std::string(" - ERROR: permissions saved in the logged-on user's context cannot be restored "
                        "by the uninstaller; not restored: ") + kRestore);
}

}  // namespace
}  // namespace kvx::uninstaller
