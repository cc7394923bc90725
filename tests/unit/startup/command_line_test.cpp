#include "core/switches.h"
#include "startup/command_line.h"

#include <gtest/gtest.h>

#include <optional>

#include "startup/help_text.h"

namespace kvx::startup {
namespace {

using text::Text;
using text::ToUtf8;

std::optional<std::string> Utf8(const std::optional<Text>& t) {
  if (!t) return std::nullopt;
  return ToUtf8(*t);
}

struct ReadCase {
  const char* name;
  Text line;
  Text command_args, setup_folder, separate_engine_folder;
  bool definition_path_given;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadCommandLineTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCommandLineTest, SeparatesArgumentsAndSetupFolder) {
  const ReadCase& c = GetParam();
  const CommandLineParts parts = ReadCommandLine(c.line, u"Setup", uR"(C:\eng)");
  EXPECT_EQ(ToUtf8(parts.command_args), ToUtf8(c.command_args));
  EXPECT_EQ(ToUtf8(parts.setup_folder), ToUtf8(c.setup_folder));
  EXPECT_EQ(ToUtf8(parts.separate_engine_folder), ToUtf8(c.separate_engine_folder));
  EXPECT_EQ(parts.definition_path_given, c.definition_path_given);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCommandLineTest,
    ::testing::Values(
        ReadCase{"NameWithoutExeRebuilt", u"Setup /SILENT", u"/SILENT", uR"(C:\eng)", u"",
                 false},
        ReadCase{"NameOnlyLowerCase", u"setup", u"", uR"(C:\eng)", u"", false},
        ReadCase{"NameWithExe", u"SETUP.EXE  /PASSIVE ", u"/PASSIVE", uR"(C:\eng)", u"", false},
        ReadCase{"QuotedProgramPath", uR"("C:\Program Files\d 1.0\Setup.exe" /D="C:\x" /S)",
                 uR"(/D="C:\x" /S)", uR"(C:\eng)", u"", false},
        ReadCase{"NoArguments", uR"("C:\eng\Setup.exe")", u"", uR"(C:\eng)", u"", false},
        ReadCase{"CutAtNul", Text(uR"("C:\eng\Setup.exe" /PASSIVE)") + u'\0' + u"/SILENT",
                 u"/PASSIVE", uR"(C:\eng)", u"", false},
        ReadCase{"DefinitionPath", uR"("C:\eng\Setup.exe" C:\dist\KVXset.dat /SILENT)",
                 u"/SILENT", uR"(C:\dist)", uR"(C:\eng)", true},
        ReadCase{"DefinitionPathUnquotedProgram", uR"(Setup.exe C:\dist\kvxset.dat)", u"",
                 uR"(C:\dist)", uR"(C:\eng)", true},
        ReadCase{"DefinitionPathWithBlanks",
                 uR"("C:\eng\Setup.exe"   D:\My Dist\KVXSET.DAT   /PASSIVE /D=C:\x )",
                 uR"(/PASSIVE /D=C:\x)", uR"(D:\My Dist)", uR"(C:\eng)", true},
        ReadCase{"QuotedDefinitionPathKeepsQuotes",
                 uR"("C:\eng\Setup.exe" "C:\dist\KVXset.dat" /SILENT)", uR"(" /SILENT)",
                 uR"("C:\dist)", uR"(C:\eng)", true},
        ReadCase{"DefinitionFileNameAlone", uR"("C:\eng\Setup.exe" KVXset.dat /S)", u"/S", uR"(C:\eng)",
                 uR"(C:\eng)", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineSwitchTest, SwitchFoundAnywhereInUpperCasedArguments) {
  struct Case {
    Text args, switch_text;
    bool present;
  } cases[] = {
      {u"/IBS", u"/BS", false},
      {u"/IBS", u"/IBS", true},
      {u"/passive", u"/PASSIVE", true},
      {uR"(/D=C:\x/norestart\y)", u"/NORESTART", true},
      {u"/DATDIAG2", u"/DATDIAG", true},
      {u"/IU6 /UO", u"/IU", true},
      {u"/SILENT", u"/BS", false},
      {u"", u"/SILENT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasSwitch(c.args, c.switch_text), c.present) << ToUtf8(c.args);
  }
}

TEST(CommandLineSwitchTest, RunModeFromSwitches) {
  struct Case {
    Text args;
    RunMode mode;
  } cases[] = {
      {u"/VERYSILENT", RunMode::kVerySilent}, {u"/PASSIVE /SILENT", RunMode::kVerySilent},
      {u"/SILENT /PASSIVE", RunMode::kVerySilent}, {u"/quiet", RunMode::kVerySilent},
      {u"/PASSIVE", RunMode::kPassive},        {u"/DIAG /PASSIVE", RunMode::kPassive},
      {u"/TESTMODE", RunMode::kInteractive},   {u"", RunMode::kInteractive},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunModeFromSwitches(c.args), c.mode) << ToUtf8(c.args);
  }
}

TEST(CommandLineSwitchTest, DiagnosticModeOnlyAsWholeArgumentText) {
  EXPECT_TRUE(IsDiagnosticMode(u"/diag"));
  EXPECT_TRUE(IsDiagnosticMode(u"/DIAG"));
  EXPECT_FALSE(IsDiagnosticMode(u"/DIAG /PASSIVE"));
  EXPECT_FALSE(IsDiagnosticMode(u"/LANGDIAG"));
  EXPECT_FALSE(IsDiagnosticMode(u""));
}

TEST(CommandLineSwitchTest, InstallFolder) {
  struct Case {
    Text args;
    std::optional<std::string> folder;
  } cases[] = {
      {uR"(/D=C:\Apps\My Tool /SILENT)", R"(C:\Apps\My Tool)"},
      {uR"(/SILENT /d=C:\x)", R"(C:\x)"},
      {uR"(/D="C:\Apps/Sub Dir" /SILENT)", R"(C:\Apps/Sub Dir)"},
      {uR"(/D=" C:\a b "/SILENT)", R"(C:\a b)"},
      {uR"(/D="x")", "x"},
      {uR"(/D="C:\Apps\Tool /SILENT)", R"("C:\Apps\Tool)"},
      {uR"(/D="C:\Apps\Tool)", R"("C:\Apps\Tool)"},
      {u"/PASSIVE", std::nullopt},
      {u"/D= /SILENT", std::nullopt},
      {uR"(/D="" /SILENT)", std::nullopt},
      {u"/D=", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(InstallFolderSwitch(c.args)), c.folder) << ToUtf8(c.args);
  }
  EXPECT_EQ(RunModeFromSwitches(uR"(/D=C:\Apps\My Tool /SILENT)"), RunMode::kVerySilent);
}

TEST(CommandLineSwitchTest, LanguageForce) {
  struct Case {
    Text args;
    std::optional<std::string> language;
  } cases[] = {
      {u"/LANGFORCE:German", "German"},
      {u"/SILENT /LANGFORCE:French /NORESTART", "French"},
      {u"  /langforce: Spanish  ", "Spanish"},
      {u"/LANGFORCE:Chinese (Simplified)/SILENT", "Chinese (Simplified)"},
      {u"/LANGFORCE:", ""},
      {u"/LANGFORCE:/SILENT", ""},
      {u"/SILENT", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(LanguageForceSwitch(c.args)), c.language) << ToUtf8(c.args);
  }
}

TEST(CommandLineSwitchTest, EitherBootstrapper) {
  EXPECT_TRUE(StartedByBootstrapper(u"/bs"));
  EXPECT_TRUE(StartedByBootstrapper(u"/VERYSILENT /IBS"));
  EXPECT_FALSE(StartedByBootstrapper(u"/BYPASSCHECKS /B"));
}

TEST(CommandLineSwitchTest, Help) {
  EXPECT_TRUE(WantsHelp(u"/?"));
  EXPECT_TRUE(WantsHelp(u"/SILENT /help"));
  EXPECT_FALSE(WantsHelp(u"/H /SILENT"));
  EXPECT_FALSE(WantsHelp(u""));
}

TEST(HelpTextTest, ExactLines) {
  const std::string expected =
      "This installer was created with KVX Setup (https://www.kvxsetup.example)\r\n"
      "\r\n"
      "Command-line switches:\r\n"
      "/PASSIVE - Perform passive install (just notice stating it's installing)\r\n"
      "/SILENT or /QUIET - Perform fully silent install\r\n"
      "/NORESTART - For passive/silent installs, never auto restart the computer\r\n"
      "/NOAUTORUN - For passive/silent installs, do not auto run program at end of install\r\n"
      "/D=\"some path\" - For non-patch installs, specifies a different default installation "
      "folder\r\n"
      "/SHOWLOG - Keep log file and show when installer closes\r\n"
      "/ALLUSERS - Change all shortcuts to be for all users on the computer\r\n"
      "/CURRENTUSER - Change all shortcuts to be for the current user only\r\n"
      "/SRN - Do not create a system restore point before install\r\n"
      "/SRY - Attempt to create a system restore point before install\r\n"
      "/BYPASSCHECKS - Bypass most prerequisite checks\r\n"
      "/NOERRORFILE - Ignore all file-related errors\r\n"
      "/LANGFORCE:languagename - Specifies a language to use for display if available/able "
      "(i.e. /LANGFORCE:english)\r\n"
      "/DIAG - Create and show a diagnostic log";
  EXPECT_EQ(ToUtf8(HelpText()), expected);
  EXPECT_EQ(ToUtf8(kHelpCaption), "Installer Command-Line Help");
}

}  // namespace
}  // namespace kvx::startup
