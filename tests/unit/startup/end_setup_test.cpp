#include "core/run_end.h"

#include "startup_fixture.h"
#include "tests/unit/machine_folders.h"

namespace kvx::testing {
namespace {

constexpr char16_t kTemp[] = u"C:\\Users\\User\\AppData\\Local\\Temp";

class EndSetupTest : public StartupTest {
 protected:
  EndSetupTest() {
    context = std::make_unique<EngineContext>(sim.platform());
    fixtures::ResolveMachineFolders(*context);
  }
  ExitCode End() {
    try {
      EndSetup(*context);
    } catch (const SetupEnded& ended) {
      return ended.code;
    }
    ADD_FAILURE() << "EndSetup returned";
    return ExitCode::kLaunchError;
  }
  std::u16string Temp(std::u16string_view name) { return kTemp + (u"\\" + std::u16string(name)); }
};

TEST_F(EndSetupTest, RemovesEveryTemporaryFileOfTheRunAndKeepsOthers) {
  const std::u16string run_files[] = {u"KVXTICA5.GIF",   u"KVXAnimSupport.exe",
                                      u"KVXTEMP.GIF",    u"KVX-SetACL.exe",
                                      u"kvxun-if.dat",   u"kvxun-cf.dat",
                                      u"kvxiuinterproc.dat"};
  for (const auto& name : run_files) sim.files.WriteFile(Temp(name), "x");
  const std::u16string module = PlaceRunProgram(*context, u"KVXIU.exe", {'M', 'Z'});
  const std::u16string uninstaller =
      PlaceRunProgram(*context, u"S-Uninstall-DemoApp.exe", {'M', 'Z'});
  sim.files.WriteFile(Temp(u"keep.txt"), "x");
  sim.files.WriteFile(u"C:\\Users\\Std\\Temp\\KVX-SetACL.exe", "x");
  context->settings.UNINSTALLERNAME = u"Uninstall-DemoApp.exe";
  context->settings.UserTempFolder = u"C:\\Users\\Std\\Temp";
  context->settings.ExitCode = ExitCode::kCancelled;

  EXPECT_EQ(End(), ExitCode::kCancelled);
  for (const auto& name : run_files) EXPECT_FALSE(sim.files.Exists(Temp(name))) << text::ToUtf8(name);
  for (const auto& program : {module, uninstaller}) {
    EXPECT_FALSE(sim.files.Exists(program.substr(0, program.rfind(u'\\')))) << text::ToUtf8(program);
  }
  EXPECT_TRUE(sim.files.Exists(Temp(u"keep.txt")));
  EXPECT_FALSE(sim.files.Exists(u"C:\\Users\\Std\\Temp\\KVX-SetACL.exe"));
}

TEST_F(EndSetupTest, ClosesEveryOpenFileAndRemovesTheWorkFolder) {
  sim.files.WriteFile(u"C:\\Work\\KVXTF1-5\\a\\b.txt", "x");
  context->settings.WorkFolder = u"C:\\Work\\KVXTF1-5";
  const int slot = context->files.FreeFileU();
  context->files.OpenForOutput(u"C:\\open.txt", slot);
  EXPECT_EQ(End(), ExitCode::kSuccess);
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
  EXPECT_FALSE(sim.files.Exists(u"C:\\Work\\KVXTF1-5"));
}

TEST_F(EndSetupTest, ShowLogOpensTheLogInNotepadAfterClosingFiles) {
  context->settings.NAME = u"Demo";
  context->settings.SetupFolder = u"C:\\Dist";
  context->log.CreateInstallLog();
  context->settings.CommandArgs = u"/VERYSILENT /SHOWLOG";
  sim.processes.AddProgram(u"C:\\Windows\\notepad.exe", 0);
  End();
  ASSERT_EQ(sim.processes.starts().size(), 1u);
  // The elevated engine lends Notepad the desktop shell's token, not its own.
  const auto& start = sim.processes.starts()[0];
  EXPECT_FALSE(start.shell_execute);
  EXPECT_NE(start.token, 0u);
  EXPECT_EQ(start.command_line, u"\"C:\\Windows\\notepad.exe\" " + context->log.path());
  EXPECT_EQ(start.error, 0u);
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
}

TEST_F(EndSetupTest, FatalEndWritesTheReturnFileOnlyInVerySilentRuns) {
  context->settings.RunMode = RunMode::kVerySilent;
  try {
    FatalEnd(*context, u"Shown text", u"Reason", ExitCode::kNotEnoughMemory);
  } catch (const SetupEnded& ended) {
    EXPECT_EQ(ended.code, ExitCode::kNotEnoughMemory);
  }
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_TRUE(sim.files.Exists(Temp(u"kvxreturnerror.dat")));
  EXPECT_EQ(context->settings.MessageText, u"Shown text");

  context->settings.RunMode = RunMode::kPassive;
  sim.files.DeleteFile(Temp(u"kvxreturnerror.dat"));
  EXPECT_THROW(FatalEnd(*context, u"Shown", u"R", ExitCode::kNotEnoughMemory),
               SetupEnded);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(sim.ui.shown[0].message, u"Shown");
  EXPECT_FALSE(sim.files.Exists(Temp(u"kvxreturnerror.dat")));
}

}  // namespace
}  // namespace kvx::testing
