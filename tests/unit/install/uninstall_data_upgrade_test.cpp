// The patch rewrite of an installed program's data file and the created-folder
// carry-over of upgrades.
#include <gtest/gtest.h>

#include "install/uninstall_data.h"
#include "tests/unit/install/uninstall_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;
namespace fa = platform::file_attribute;

constexpr char16_t kBaseData[] = u"C:\\Program Files\\Base\\KVXun.dat";
constexpr char16_t kChained[] =
    u"\"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe\" C:\\Program Files\\Tool 2.0\\KVXun.dat /AUTO";

class PatchUninstallDataTest : public UninstallFixture {
 protected:
  PatchUninstallDataTest() {
    sim.files.MakeFolder(u"C:\\Program Files\\Base");
    context.records.UninstallDataPath = In(u"KVXun.dat");
    context.language.texts[37] = u"The patch could not be applied.";
    OpenLog();
  }

  void WriteBase(std::string_view utf8) {
    sim.files.WriteFile(kBaseData, utf8);
    sim.files.SetAttributes(kBaseData, fa::kHidden | fa::kReadOnly | fa::kArchive);
  }

  // The exit code the call ended the run with; -1 when it returned.
  int Patch() {
    try {
      install::PatchUninstallData(context, kBaseData, [this] { ++rollbacks; });
    } catch (const SetupEnded& ended) {
      return static_cast<int>(ended.code);
    }
    return -1;
  }

  int rollbacks = 0;
};

TEST_F(PatchUninstallDataTest, ChainsThePatchUninstallIntoTheProgramsFile) {
  struct Case {
    const char* name;
    const char* original;
    std::vector<Text> expected;
  } cases[] = {
      {"existing section",
       "<REGISTRY>\r\n</REGISTRY>\r\n<RUNPROGRAMS>\r\nC:\\x.exe\r\n</RUNPROGRAMS>\r\n"
       "*****END OF UNINSTALL DEFINITION FILE FOR Base*****\r\n",
       {u"<REGISTRY>", u"</REGISTRY>", u"<RUNPROGRAMS>", kChained, u"C:\\x.exe", u"</RUNPROGRAMS>",
        u"*****END OF UNINSTALL DEFINITION FILE FOR Base*****"}},
      {"no section",
       "<REGISTRY>\r\n</REGISTRY>\r\n*****End of uninstall definition file*****",
       {u"<REGISTRY>", u"</REGISTRY>", u"<RUNPROGRAMS>", kChained, u"</RUNPROGRAMS>", u"",
        u"*****End of uninstall definition file*****"}},
      {"no end line",
       "<REGISTRY>\r\n</REGISTRY>\r\n",
       {u"<REGISTRY>", u"</REGISTRY>", u"<RUNPROGRAMS>", kChained, u"</RUNPROGRAMS>"}},
  };
  for (const auto& c : cases) {
    WriteBase(c.original);
    ASSERT_EQ(Patch(), -1) << c.name;
    EXPECT_EQ(SplitCrLf(ReadText(kBaseData)), c.expected) << c.name;
    EXPECT_EQ(sim.files.AttributesOf(kBaseData), fa::kHidden | fa::kReadOnly | fa::kArchive);
    EXPECT_FALSE(sim.files.Exists(In(u"untemp.dat")));
  }
  EXPECT_EQ(context.records.PatchedProgramDataPath, kBaseData);
  const Text log = ReadText(context.log.path());
  EXPECT_TRUE(
      text::Contains(log,
                     u" - BEGIN Modifying uninstall settings file for program we are patching\r\n"
                     u" - END Modifying uninstall settings file for program we are patching\r\n"));
}

TEST_F(PatchUninstallDataTest, KeepsTheFilesEncodingAndFallsBackToTheProgramsUninstaller) {
  context.records.UninstallerPath.clear();
  context.settings.OldUninstallerPath = u"C:\\Program Files\\Base\\Uninstall-Base.exe";
  WriteBase("\xEF\xBB\xBF\xC3\xA9\r\n*****END*****\r\n");
  ASSERT_EQ(Patch(), -1);
  const auto bytes = sim.files.ReadFile(kBaseData);
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 0xEF);
  EXPECT_EQ(SplitCrLf(ReadText(kBaseData))[2],
            u"\"C:\\Program Files\\Base\\Uninstall-Base.exe\" C:\\Program Files\\Tool 2.0\\KVXun.dat "
            u"/AUTO");
}

TEST_F(PatchUninstallDataTest, FailureRollsBackAndEndsWithCodeEleven) {
  for (auto mode : {RunMode::kInteractive, RunMode::kVerySilent}) {
    context.settings.RunMode = mode;
    sim.ui.shown.clear();
    EXPECT_EQ(Patch(), 11);  // the program's data file is missing
    EXPECT_EQ(context.settings.MessageText, u"The patch could not be applied.");
    EXPECT_EQ(sim.ui.shown.size(), mode == RunMode::kVerySilent ? 0u : 1u);
  }
  EXPECT_EQ(rollbacks, 2);
  const Text returned = ReadText(Text(kTempFolder) + u"\\kvxreturnerror.dat");
  EXPECT_TRUE(text::StartsWith(
      returned, u"Could not modify the uninstall settings file for the program to patch.\r\n"));
  EXPECT_TRUE(text::EndsWith(returned, u"\r\n\r\n\r\n"));  // empty detail
}

class CreatedFolderCarryOverTest : public UninstallFixture {
 protected:
  Text Temp(text::TextView name) { return Text(kTempFolder) + u"\\" + Text(name); }
};

TEST_F(CreatedFolderCarryOverTest, KeepsOldCreatedFoldersThatStillExist) {
  sim.files.MakeFolder(u"C:\\Old\\Data");
  sim.files.MakeFolder(u"C:\\Shared");
  sim.files.WriteFile(Temp(u"kvxun-aff-1.dat"),
                      "<UNINSTALLFILES>\r\nC:\\Old\\a.exe\r\n --SETUPCREATEDFOLDERSFLAG-- \r\n"
                      "C:\\Old\\Data\r\nC:\\Old\\Gone\r\n </UNINSTALLFILES>\r\nC:\\Shared\r\n");
  sim.files.WriteFile(Temp(u"kvxun-aff-1.bak"), "x");
  sim.files.WriteFile(Temp(u"kvxun-aff-2.dat"),
                      "--SETUPCREATEDFOLDERSFLAG--\r\nC:\\Shared\r\n</UNINSTALLFILES>\r\n");
  sim.files.SetAttributes(Temp(u"kvxun-aff-2.dat"), fa::kReadOnly);
  install::SaveOldCreatedFolders(context);
  EXPECT_EQ(SplitCrLf(ReadText(Temp(u"kvxun-cf.dat"))),
            (std::vector<Text>{u"C:\\Old\\Data", u"C:\\Shared"}));
  for (auto name : {u"kvxun-aff-1.dat", u"kvxun-aff-1.bak", u"kvxun-aff-2.dat"}) {
    EXPECT_FALSE(sim.files.Exists(Temp(name))) << text::ToUtf8(name);
  }
}

TEST_F(CreatedFolderCarryOverTest, AddsTheFolderAndItsParentsOnce) {
  OpenLog();
  sim.files.WriteFile(Temp(u"kvxun-cf.dat"),
                      "C:\\App\r\nc:\\app\\data\r\nC:\\Ap\r\nC:\\App\\Other\r\n\r\nC:\\Listed\r\n");
  context.records.CreatedFolders = {u"C:\\LISTED"};
  install::CarryOverCreatedFolders(context, u"C:\\APP\\Data\\Logs ");
  install::CarryOverCreatedFolders(context, u"C:\\Listed\\x");
  install::CarryOverCreatedFolders(context, u"C:\\App\\Data");
  EXPECT_EQ(context.records.CreatedFolders,
            (std::vector<Text>{u"C:\\LISTED", u"C:\\App", u"c:\\app\\data"}));
  EXPECT_TRUE(text::Contains(ReadText(context.log.path()),
                             u" - Adding a folder to created folder list because it was a created "
                             u"folder of the old version: c:\\app\\data\r\n"));
}

TEST_F(CreatedFolderCarryOverTest, NothingToCarryWithoutTheFile) {
  install::CarryOverCreatedFolders(context, u"C:\\App");
  EXPECT_TRUE(context.records.CreatedFolders.empty());
}

}  // namespace
}  // namespace kvx::testing
