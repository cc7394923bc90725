#include "core/run_decisions.h"
#include "install/run_program.h"

#include "install/prepare_command.h"
#include "run_program_fixture.h"

namespace kvx::testing {
namespace {

using install::RunProgramEx;
using install::RunProgramOptions;

RunProgramOptions Options(Text program, bool wait, int method = install::kShellExecuteEx) {
  RunProgramOptions options;
  options.program = std::move(program);
  options.wait = wait;
  options.method = method;
  return options;
}

TEST_F(RunProgramTest, PrepareCommandMakesRelativeCommandsAbsolute) {
  sim.files.MakeFolder(u"C:\\Dist\\setup2");
  sim.files.MakeFolder(u"C:\\Dist\\sub dir");
  sim.files.AddDrive(u"D:");
  sim.files.MakeFolder(u"D:\\Tools");
  struct Case {
    const char16_t* command;
    const char16_t* base;
    const char16_t* prepared;
    const char16_t* folder;
    const char16_t* file;
    const char16_t* arguments;
  } cases[] = {
      {u"setup2\\tool.exe /q", kDist, u"C:\\Dist\\setup2\\tool.exe /q", u"C:\\Dist\\setup2",
       u"tool.exe", u"/q"},
      {u"\\tool.exe", kDist, u"C:\\Dist\\tool.exe", u"C:\\Dist", u"tool.exe", u""},
      {u"D:\\Tools\\a.exe -v", kDist, u"D:\\Tools\\a.exe -v", u"D:\\Tools", u"a.exe", u"-v"},
      {u"\\\\srv\\share\\b.exe", kDist, u"\\\\srv\\share\\b.exe", u"\\\\srv\\share", u"b.exe",
       u""},
      {u"\"sub dir\\c.exe\" -y", kDist, u"\"C:\\Dist\\sub dir\\c.exe\" -y", u"C:\\Dist\\sub dir",
       u"c.exe", u"-y"},
      {u"https://www.kvxsetup.example/a.html", kDist, u"https://www.kvxsetup.example/a.html",
       u"", u"https://www.kvxsetup.example/a.html", u""},
      {u"x.exe", u"", u"x.exe", u"", u"", u""},
      {u"", kDist, u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.command));
    Text command = c.command;
    const auto split = install::PrepareCommand(context, command, c.base);
    EXPECT_EQ(command, c.prepared);
    EXPECT_EQ(split.folder, c.folder);
    EXPECT_EQ(split.file_name, c.file);
    EXPECT_EQ(split.arguments, c.arguments);
  }
}

TEST_F(RunProgramTest, PrepareCommandEntersTheProgramFolder) {
  sim.files.MakeFolder(u"C:\\Dist\\setup2");
  Text command = u"setup2\\tool.exe /q";
  install::PrepareCommand(context, command, kDist);
  EXPECT_EQ(sim.files.GetCurrentDirectory(), u"C:\\Dist\\setup2");
}

TEST_F(RunProgramTest, ConsoleProgramsAreTheShellsPeAndMzTypes) {
  struct Case {
    uint32_t type;
    bool console;
  } cases[] = {{0x4550, true}, {0x5A4D, true}, {0x04004550, false}, {0x0300454E, false},
               {0, false}};
  for (const auto& c : cases) {
    sim.processes.SetExeType(u"C:\\Dist\\p.exe", c.type);
    EXPECT_EQ(install::IsConsoleProgram(context, u"C:\\Dist\\p.exe"), c.console) << c.type;
  }
  EXPECT_TRUE(install::IsConsoleProgram(context, u"C:\\Dist\\run.bat"));
}

TEST_F(RunProgramTest, ShellExecuteExStartsSplitCommandAndKeepsExitCode) {
  AddProgram(u"C:\\Dist\\app.exe", 7);
  context.settings.LastExitCode = 99;
  auto options = Options(u"C:\\Dist\\app.exe -x", true);
  options.elevate = true;
  ASSERT_TRUE(RunProgramEx(context, options));
  const auto& start = OnlyStart();
  EXPECT_TRUE(start.shell_execute);
  EXPECT_EQ(start.start.file, u"C:\\Dist\\app.exe");
  EXPECT_EQ(start.start.arguments, u"-x");
  EXPECT_EQ(start.start.folder, u"C:\\Dist");
  EXPECT_TRUE(start.start.elevate);
  EXPECT_TRUE(start.start.wait);
  EXPECT_EQ(context.settings.LastExitCode, 7u);
  EXPECT_EQ(RestartSetting(context.settings), 0);
}

TEST_F(RunProgramTest, GivenArgumentsAndFolderWinOverTheSplit) {
  AddProgram(u"C:\\Dist\\app.exe");
  auto options = Options(u"C:\\Dist\\app.exe -x", false);
  options.arguments = u"-given";
  options.folder = u"C:\\Temp";
  ASSERT_TRUE(RunProgramEx(context, options));
  EXPECT_EQ(OnlyStart().start.arguments, u"-given");
  EXPECT_EQ(OnlyStart().start.folder, u"C:\\Temp");
}

TEST_F(RunProgramTest, ExitCode3010AsksForRestart) {
  AddProgram(u"C:\\Dist\\app.exe", 3010);
  ASSERT_TRUE(RunProgramEx(context, Options(u"C:\\Dist\\app.exe", true)));
  EXPECT_EQ(context.settings.LastExitCode, 3010u);
  EXPECT_EQ(RestartSetting(context.settings), 1);
}

TEST_F(RunProgramTest, NotStartedGivesFalseAndExitCodeZero) {
  context.settings.LastExitCode = 5;
  EXPECT_FALSE(RunProgramEx(context, Options(u"C:\\Dist\\missing.exe", true)));
  EXPECT_EQ(context.settings.LastExitCode, 0u);
}

TEST_F(RunProgramTest, EachMethodUsesItsPlatformCall) {
  AddProgram(u"C:\\Dist\\app.exe", 4);
  auto options = Options(u"C:\\Dist\\app.exe -x", true, install::kCreateProcess);
  options.show_state = 2;
  ASSERT_TRUE(RunProgramEx(context, options));
  const auto created = OnlyStart();
  EXPECT_FALSE(created.shell_execute);
  EXPECT_EQ(created.command_line, u"\"C:\\Dist\\app.exe\" -x");
  EXPECT_EQ(created.start.folder, u"C:\\Dist");
  EXPECT_EQ(created.start.show, 2);
  EXPECT_EQ(context.settings.LastExitCode, 4u);

  // ShellExecuteW cannot wait: nothing starts.
  EXPECT_FALSE(RunProgramEx(context, Options(u"C:\\Dist\\app.exe", true, install::kShellExecute)));
  EXPECT_EQ(sim.processes.starts().size(), 1u);
  EXPECT_TRUE(RunProgramEx(context, Options(u"C:\\Dist\\app.exe", false, install::kShellExecute)));
  EXPECT_TRUE(sim.processes.starts().back().shell_execute);
  EXPECT_FALSE(RunProgramEx(context, Options(u"C:\\Dist\\app.exe", false, 4)));
  EXPECT_EQ(sim.processes.starts().size(), 2u);
}

TEST_F(RunProgramTest, AutomaticShowStateHidesConsolePrograms) {
  struct Case {
    const char16_t* program;
    int show;
  } cases[] = {{u"C:\\Dist\\tool.bat", 0},
               {u"C:\\Dist\\con.exe", 0},
               {u"C:\\Dist\\app.exe", 1},
               {u"C:\\Dist\\page.html", 1}};
  sim.processes.SetExeType(u"C:\\Dist\\con.exe", 0x4550);
  for (const auto& c : cases) {
    AddProgram(c.program);
    auto options = Options(c.program, false);
    options.show_state = install::kAutomaticShow;
    ASSERT_TRUE(RunProgramEx(context, options));
    EXPECT_EQ(sim.processes.starts().back().start.show, c.show) << text::ToUtf8(c.program);
  }
}

TEST_F(RunProgramTest, OldUninstallerRunMakesOneProgressStep) {
  AddProgram(u"C:\\Dist\\unins.exe");
  int steps = 0;
  auto options = Options(u"C:\\Dist\\unins.exe", true);
  options.progress_step = [&] { ++steps; };
  context.settings.OldUninstallerMarker = 1;
  ASSERT_TRUE(RunProgramEx(context, options));
  ASSERT_TRUE(RunProgramEx(context, options));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(context.settings.OldUninstallerMarker, 2);

  context.settings.OldUninstallerMarker = 1;
  context.settings.SHOWPROGRESSBAR = false;
  ASSERT_TRUE(RunProgramEx(context, options));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(context.settings.OldUninstallerMarker, 2);
}

// --- self-extracting packages ---

class SilentPackageTest : public RunProgramTest {
 protected:
  SilentPackageTest() : extracted_(RunTempFolder(context) + u"\\KVXTFT1-1") {
    // The shared temp folder's first extraction name, with a setup someone put there.
    AddProgram(u"C:\\Temp\\KVXTFT1-1\\setup.exe", 0, [this] { planted_ran_ = true; });
    sim.processes.AddProgram(extracted_ + u"\\setup.exe", 3010, [this] {
      config_ = sim.files.ReadText(extracted_ + u"\\config.xml");
    });
  }

  void AddPackage(bool with_setup) {
    AddProgram(u"C:\\Dist\\office.exe", 0, [this, with_setup] {
      sim.files.MakeFolder(extracted_);
      sim.files.WriteFile(extracted_ + (with_setup ? u"\\setup.exe" : u"\\readme.txt"), "x");
    });
  }
  Text ExtractCommand() const {
    return u"\"C:\\Dist\\office.exe\" /extract:\"" + extracted_ + u"\" /quiet";
  }

  const Text extracted_;
  std::string config_;
  bool planted_ran_ = false;
};

TEST_F(SilentPackageTest, ExtractsRunsQuietSetupAndRemovesTheFolder) {
  AddPackage(true);
  ASSERT_TRUE(RunProgramEx(context, Options(u"C:\\Dist\\office.exe *MS-SFX-SILENT*", true)));
  const auto& starts = sim.processes.starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_TRUE(text::StartsWith(extracted_, u"C:\\Temp\\KVXRUN")) << text::ToUtf8(extracted_);
  EXPECT_EQ(starts[0].command_line, ExtractCommand());
  EXPECT_EQ(starts[0].start.show, 0);
  EXPECT_TRUE(starts[0].start.wait);
  EXPECT_EQ(starts[1].start.file, extracted_ + u"\\setup.exe");
  EXPECT_EQ(starts[1].start.arguments, u"/config config.xml");
  EXPECT_EQ(starts[1].start.folder, extracted_);
  EXPECT_EQ(config_,
            "<Configuration Product=\"*\">\r\n"
            "<Display Level=\"none\" CompletionNotice=\"no\" SuppressModal=\"yes\" "
            "AcceptEula=\"yes\" />\r\n"
            "<Setting Id=\"SETUP_REBOOT\" Value=\"NEVER\" />\r\n"
            "</Configuration>\r\n");
  EXPECT_EQ(context.settings.LastExitCode, 3010u);
  EXPECT_FALSE(sim.files.Exists(extracted_));
  EXPECT_FALSE(planted_ran_);
  EXPECT_TRUE(sim.files.Exists(u"C:\\Temp\\KVXTFT1-1\\setup.exe"));
}

TEST_F(SilentPackageTest, MarkerInTheArgumentsNamesTheWholeProgram) {
  AddPackage(true);
  auto options = Options(u"C:\\Dist\\office.exe", true);
  options.arguments = u"*ms-sfx-silent*";
  ASSERT_TRUE(RunProgramEx(context, options));
  EXPECT_EQ(sim.processes.starts()[0].command_line, ExtractCommand());
}

TEST_F(SilentPackageTest, FailedExtractionLeavesNoFolder) {
  EXPECT_FALSE(RunProgramEx(context, Options(u"C:\\Dist\\office.exe *MS-SFX-SILENT*", true)));
  EXPECT_FALSE(sim.files.Exists(extracted_));

  AddPackage(false);  // extracts, but without setup.exe
  EXPECT_FALSE(RunProgramEx(context, Options(u"C:\\Dist\\office.exe *MS-SFX-SILENT*", true)));
  EXPECT_FALSE(sim.files.Exists(extracted_));
  EXPECT_EQ(sim.processes.starts().size(), 2u);  // the two extraction attempts only
}

}  // namespace
}  // namespace kvx::testing
