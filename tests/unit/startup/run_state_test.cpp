// Decisions start-up makes before the definition is read a second time stay
// made: the second reading restores what the definition says, not what the
// run decided.
#include "fileio/text_encoding.h"
#include "tests/unit/startup/startup_fixture.h"

namespace kvx::testing {
namespace {

constexpr char kDefinitionStart[] = "<PROGRAMINFO>\r\nNAME:Demo App\r\nVERSION:1.0\r\n";
constexpr char kDefinitionEnd[] =
    "</PROGRAMINFO>\r\n<PREREQUISITES>\r\nCUSTOMPREREQUISITE:Runtime\r\nNOINSTALLOS:XP\r\n"
    "/CUSTOMPREREQUISITE\r\n</PREREQUISITES>\r\n<INSTALL>\r\napp.exe<TO><PROGRAMFOLDER>\r\n"
    "</INSTALL>\r\n";

class RunStateTest : public StartupTest {
 protected:
  ExitCode RunWith(const std::string& program_info, std::u16string_view args) {
    EmbedDefinition(kDefinitionStart + program_info + kDefinitionEnd);
    SetArguments(args);
    return Run();
  }
  bool DataFileHas(std::u16string_view line) {
    const auto bytes = sim.files.ReadFile(u"C:\\Program Files (x86)\\Demo App 1.0\\KVXun.dat");
    const auto all = fileio::BytesToText(bytes, fileio::kDetect, nullptr, sim.system);
    return all.find(std::u16string(line) + u"\r\n") != std::u16string::npos;
  }
  bool LogHas(const std::string& line) {
    return sim.files.ReadText(u"C:\\Dist\\Install Log-DemoApp.txt").find(line + "\r\n") !=
           std::string::npos;
  }
};

TEST_F(RunStateTest, A64BitInstallKeepsItsOnly64BitMark) {
  EXPECT_EQ(RunWith("INSTALLAS64BIT:1\r\n", u"/VERYSILENT"), ExitCode::kSuccess);
  EXPECT_TRUE(LogHas("THIS IS A 64-BIT OS ONLY INSTALL!"));
  EXPECT_EQ(context->settings.RefusedWindowsCodes, u",ALL32BIT,XP");
}

TEST_F(RunStateTest, ABypassedAdminCheckStaysBypassed) {
  EXPECT_EQ(RunWith("", u"/VERYSILENT /BYPASSADMINCHECK"), ExitCode::kSuccess);
  EXPECT_TRUE(LogHas("Running under account: Unknown (Admin & User Checks Disabled)"));
}

TEST_F(RunStateTest, A64BitInstallIsRefusedOn32BitWindows) {
  sim.system.SetWindows64(false);
  sim.files.SetWindows64(false);
  sim.registry.SetWindows64(false);
  EXPECT_EQ(RunWith("INSTALLAS64BIT:1\r\n", u"/VERYSILENT"), ExitCode::kWindowsNotSupported);
}

TEST_F(RunStateTest, AForcedLanguageIsTheOneTheUninstallerKeeps) {
  EXPECT_EQ(RunWith("", u"/VERYSILENT /LANGFORCE:German"), ExitCode::kSuccess);
  EXPECT_TRUE(DataFileHas(u"LANGUAGENAME:GERMAN"));
  EXPECT_TRUE(DataFileHas(u"LANGUAGEFORCE:GERMAN"));
}

}  // namespace
}  // namespace kvx::testing
