#include "startup_fixture.h"

namespace kvx::testing {
namespace {

using text::FromUtf8;

TEST_F(StartupTest, VerySilentRunOfAValidDefinitionEndsWithSuccess) {
  EmbedDefinition();
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kSuccess) << Utf16LeToUtf8(TempFile(u"kvxreturnerror.dat"));
  EXPECT_EQ(context->settings.RunMode, RunMode::kVerySilent);
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_EQ(context->settings.DefaultInstallFolder, u"C:\\Program Files (x86)\\Demo App 1.0");
}

// Only runs that can show windows load the common controls and read the theme.
TEST_F(StartupTest, CommonControlsAndThemeAreReadOnlyForRunsWithWindows) {
  EmbedDefinition();
  const struct {
    const char16_t* arguments;
    int common_controls_loaded;
    bool theme_read;
  } cases[] = {{u"/VERYSILENT /D=C:\\One", 0, false},
               {u"/SILENT /D=C:\\Two", 0, false},
               {u"/PASSIVE /D=C:\\Three", 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.arguments));
    sim.ui.init_common_controls_count = 0;
    ForgetInstall(u"Demo App 1.0");
    SetArguments(c.arguments);
    EXPECT_EQ(Run(), ExitCode::kSuccess);
    EXPECT_EQ(sim.ui.init_common_controls_count, c.common_controls_loaded);
    EXPECT_EQ(context->settings.ThemeActive, c.theme_read);
  }
}

TEST_F(StartupTest, MissingDefinitionShowsItsMessageEvenWhenVerySilent) {
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kDefinitionUnreadable);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_NE(sim.ui.shown[0].message.find(u"EXTRACT all of the files"), std::u16string::npos);
  EXPECT_EQ(TempFile(u"kvxreturnerror.dat"), "");
}

TEST_F(StartupTest, LooseDefinitionNeedsTheBuilderFlagWithoutResource) {
  sim.files.WriteFile(u"C:\\Dist\\KVXset.dat", kMinimalDefinition);
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kDefinitionUnreadable);
  sim.files.WriteFile(u"C:\\Dist\\bp-kvxsetflag.dat", "");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  EXPECT_EQ(context->settings.NAME, u"Demo App");
}

TEST_F(StartupTest, HelpSwitchShowsTheHelpBoxAndEndsWithZero) {
  SetArguments(u"/?");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_TRUE(sim.ui.shown[0].indirect);
  EXPECT_EQ(sim.ui.shown[0].caption, u"Installer Command-Line Help");
}

TEST_F(StartupTest, UpgradeOnlyWithoutInstalledVersionWritesTheReturnFile) {
  EmbedDefinition(
      "<PROGRAMINFO>\r\nNAME:Demo App\r\nTYPE:UPGRADEONLY\r\n</PROGRAMINFO>\r\n<INSTALL>\r\n"
      "app.exe<TO><PROGRAMFOLDER>\r\n</INSTALL>\r\n");
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kNoVersionToUpgrade);
  EXPECT_TRUE(sim.ui.shown.empty());
  const auto reason = Utf16LeToUtf8(TempFile(u"kvxreturnerror.dat"));
  EXPECT_EQ(reason.rfind("\xEF\xBB\xBF" "Error: No previous installation could be found", 0), 0u)
      << reason;
}

TEST_F(StartupTest, ConflictingAdminSettingsAlwaysShowTheirMessage) {
  EmbedDefinition(
      "<PROGRAMINFO>\r\nNAME:A\r\n</PROGRAMINFO>\r\n<PREREQUISITES>\r\nALLOWNONADMIN:1\r\n"
      "BYPASSADMINCHECK:1\r\n</PREREQUISITES>\r\n<INSTALL>\r\napp.exe<TO><PROGRAMFOLDER>\r\n</INSTALL>\r\n");
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kDefinitionError);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_NE(sim.ui.shown[0].message.find(u"BYPASSADMINCHECK:1"), std::u16string::npos);
}

TEST_F(StartupTest, InstallFolderSwitchReplacesTheDefault) {
  EmbedDefinition();
  sim.files.AddDrive(u"D:");
  SetArguments(u"/VERYSILENT /D=D:\\Apps\\Demo");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  EXPECT_EQ(context->settings.DefaultInstallFolder, u"D:\\Apps\\Demo");
}

TEST_F(StartupTest, DefinitionPathOnTheCommandLineSetsTheSetupFolder) {
  sim.files.WriteFile(u"C:\\Other\\KVXset.dat", kMinimalDefinition);
  sim.files.WriteFile(u"C:\\Other\\bp-kvxsetflag.dat", "");
  sim.files.WriteFile(u"C:\\Other\\app.exe", "MZ");  // its payload: a copy that fails is fatal
  SetArguments(u"C:\\Other\\KVXset.dat /VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  EXPECT_EQ(context->settings.SetupFolder, u"C:\\Other");
  EXPECT_EQ(context->settings.SeparateEngineFolder, u"C:\\Dist");
  EXPECT_EQ(sim.files.GetCurrentDirectory(), u"C:\\Other");
}

TEST_F(StartupTest, BuilderKeyClearsTheLastLogPathInThe32BitView) {
  EmbedDefinition();
  const auto hklm = platform::RegistryRoot::kLocalMachine;
  sim.registry.PutString(hklm, u"SOFTWARE\\WOW6432Node\\KVX Setup", u"LastInstallLogPath",
                         u"C:\\old.txt");
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  EXPECT_TRUE(context->settings.BuilderKeyPresent);
  // Cleared at start; the finished install then records its kept log.
  EXPECT_EQ(sim.registry.GetString(hklm, u"SOFTWARE\\WOW6432Node\\KVX Setup",
                                   u"LastInstallLogPath"),
            u"C:\\Program Files (x86)\\Demo App 1.0\\KVXLastInstallLog.txt");
}

TEST_F(StartupTest, WindowsSevenWithoutServicePackGetsTheCompatibilityMark) {
  EmbedDefinition();
  sim.system.version = {6, 1, 7600, 2, u"", 0, 0, 1, 0};
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  const auto value = sim.registry.Get(
      platform::RegistryRoot::kCurrentUser,
      u"SOFTWARE\\MICROSOFT\\WINDOWS NT\\CURRENTVERSION\\APPCOMPATFLAGS\\COMPATIBILITY "
      u"ASSISTANT\\PERSISTED",
      u"C:\\Dist\\Setup.exe");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(value->AsDword(), 1u);
}

TEST_F(StartupTest, DiagnosticModeWritesTheDiagnosticLogAndOpensIt) {
  EmbedDefinition();
  sim.files.WriteFile(u"C:\\Windows\\SysWOW64\\notepad.exe", "MZ");
  sim.processes.AddProgram(u"C:\\Windows\\System32\\notepad.exe", 0);
  SetArguments(u"/diag");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  const auto log = sim.files.ReadText(u"C:\\Dist\\Install Log-DemoApp.txt");
  EXPECT_NE(log.find("***DIAGNOSTIC MODE***"), std::string::npos);
  EXPECT_NE(log.find("END DIAGNOSTIC MODE LOG FILE"), std::string::npos);
  ASSERT_FALSE(sim.processes.starts().empty());
  const auto& notepad = sim.processes.starts()[0];
  EXPECT_NE(notepad.token, 0u);  // the desktop shell's, as the engine runs elevated
  EXPECT_EQ(notepad.command_line,
            u"\"C:\\Windows\\System32\\notepad.exe\" C:\\Dist\\Install Log-DemoApp.txt");
}

TEST_F(StartupTest, DiagFollowedByAnotherSwitchIsNotDiagnosticMode) {
  EmbedDefinition();
  SetArguments(u"/DIAG /PASSIVE");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  EXPECT_EQ(context->settings.RunMode, RunMode::kPassive);
  EXPECT_EQ(sim.files.ReadText(u"C:\\Program Files (x86)\\Demo App 1.0\\KVXLastInstallLog.txt")
                .find("DIAGNOSTIC MODE"),
            std::string::npos)
      << "an ordinary passive install";
}

TEST_F(StartupTest, UnattendedRunsCheckTheDiskSpaceOfTheInstallFolder) {
  EmbedDefinition(
      "<PROGRAMINFO>\r\nNAME:Demo App\r\n</PROGRAMINFO>\r\n<PREREQUISITES>\r\nHD:900G\r\n"
      "</PREREQUISITES>\r\n<INSTALL>\r\napp.exe<TO><PROGRAMFOLDER>\r\n</INSTALL>\r\n");
  sim.files.SetCapacity(u"C:", 500ull << 30);
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kNotEnoughDiskSpace);
  EXPECT_EQ(Run(), ExitCode::kNotEnoughDiskSpace) << "a second run in the same fixture";
  SetArguments(u"/VERYSILENT /D=D:\\Apps");
  sim.files.AddDrive(u"D:", 2000ull << 30);
  EXPECT_EQ(Run(), ExitCode::kSuccess);
}

}  // namespace
}  // namespace kvx::testing
