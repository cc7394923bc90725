// The uninstaller as KVXExtraProc.exe after a restart: the registration list
// of the in-use folder, the helper tasks and the folder itself.
#include <gtest/gtest.h>

#include "tests/unit/uninstaller/uninstaller_fixture.h"

namespace kvx::uninstaller {
namespace {

using testing::UninstallerFixture;
using text::Text;
using Moves = std::vector<std::pair<Text, Text>>;

// Folder number 1 under InUseProcessing; the program runs from here, and a sibling numbered 2 is
// refused in RefusesOtherFolders.
constexpr char16_t kFolder[] = u"C:\\ProgramData\\KVX Setup Installer Platform\\InUseProcessing\\1";

struct InUseFolder : UninstallerFixture {
  InUseFolder() {
    // The uninstaller sees itself running as KVXExtraProc.exe inside that folder.
    windows.system.module_file_name = Text(kFolder) + u"\\KVXExtraProc.exe";
    windows.files.WriteFile(windows.system.module_file_name, "MZ");
    windows.files.WriteFile(u"C:\\Windows\\SysWOW64\\k.dll", "new k");
    windows.files.WriteFile(u"C:\\Windows\\SysWOW64\\m.dll", "new m");
    // Two helper tasks, ending in -1 and -2, let a run be checked for removing both (count 0) or
    // leaving both (count 2).
    for (const char16_t* number : {u"-1", u"-2"}) {
      platform::TaskRegistration task;
      task.name = Text(u"KVX Setup Installer Helper for Acme") + number;
      int failed = 0;
      int32_t error = 0;
      windows.tasks.RegisterTask(task, failed, error);
    }
  }
  // The /PROCREG: switch with a folder sends the uninstaller into the in-use registration run.
  UninstallExit RunProcReg(const Text& folder) {
    return RunUninstaller(windows.platform(), u"\"" + windows.system.module_file_name +
                                                  u"\" /WTS1 /PROCREG:" + folder);
  }
};

TEST(InUseRegistration, RegistersListedFilesAndClearsTheFolder) {
  InUseFolder f;
  // Of the CRLF-separated lines, only the one tagged <YESREG> is expected to be registered; the
  // <NOREG> line and the first two lines make no call.
  f.windows.files.WriteFile(Text(kFolder) + u"\\KVXregisf.dat",
                            "\xEF\xBB\xBF" "C:\\ProgramData\r\nAcme\r\n"
                            "C:\\Windows\\System32\\m.dll<NOREG>\r\n"
                            "C:\\Windows\\System32\\k.dll<YESREG>");
  f.windows.files.WriteFile(Text(kFolder) + u"\\kvxprocren1.dat", "left over");
  EXPECT_EQ(f.RunProcReg(kFolder), UninstallExit::kComplete);
  const auto& calls = f.windows.shell.registration_calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].dll_path, u"C:\\Windows\\System32\\k.dll");
  // A registration call, not an unregistration.
  EXPECT_FALSE(calls[0].unregister);
  EXPECT_EQ(f.windows.tasks.Count(), 0u);
  EXPECT_FALSE(f.Exists(u"C:\\ProgramData\\KVX Setup Installer Platform\\InUseProcessing\\1\\KVXregisf.dat"));
  EXPECT_FALSE(f.Exists(u"C:\\ProgramData\\KVX Setup Installer Platform\\InUseProcessing\\1\\kvxprocren1.dat"));
  // The running program and its folder go at the next restart.
  EXPECT_EQ(f.windows.files.pending_moves(),
            (Moves{{Text(kFolder) + u"\\KVXExtraProc.exe", u""}, {kFolder, u""}}));
  // The run completes without any message box.
  EXPECT_TRUE(f.windows.ui.shown.empty());
}

// Started elevated, it acts only on a folder the engine makes.
TEST(InUseRegistration, RefusesOtherFolders) {
  // The refused folders are a system folder, an unrelated folder, the parent reached through ..,
  // and a numbered folder other than the one the program runs from.
  for (const char16_t* folder : {u"C:\\Windows\\System32", u"C:\\X",
                                 u"C:\\ProgramData\\KVX Setup Installer Platform\\InUseProcessing\\..",
                                 u"C:\\ProgramData\\KVX Setup Installer Platform\\InUseProcessing\\2"}) {
    InUseFolder f;
    EXPECT_EQ(f.RunProcReg(folder), UninstallExit::kFailed) << text::ToUtf8(folder);
    // A refused run leaves both tasks, schedules no moves and shows nothing.
    EXPECT_EQ(f.windows.tasks.Count(), 2u) << text::ToUtf8(folder);
    EXPECT_TRUE(f.windows.files.pending_moves().empty()) << text::ToUtf8(folder);
    EXPECT_TRUE(f.windows.ui.shown.empty()) << text::ToUtf8(folder);
  }
}

}  // namespace
}  // namespace kvx::uninstaller
