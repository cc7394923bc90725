#include "checks/custom_prerequisites.h"

#include "tests/unit/checks/prerequisite_fixture.h"

namespace kvx::testing {
namespace {

using checks::EvaluateCustomPrerequisites;
using platform::RegistryRoot;

bool Has(const std::string& report, const std::string& part) {
  return report.find(part) != std::string::npos;
}

class CustomPrerequisitesTest : public PrerequisiteTest {
 protected:
  CustomPrerequisitesTest() {
    sim.files.WriteFile(u"C:\\App\\a.dll", "x");
    sim.shell.SetFileVersion(u"C:\\App\\a.dll", 2, 5, 0, 0);
    sim.files.WriteFile(u"C:\\App\\plain.txt", "plain text");
    AddCheckProgram(u"pass.exe", 0);
    AddCheckProgram(u"fail.exe", 3, "Runtime missing");
  }

  bool PassesAlone(definition::CustomPrerequisite p) {
    context.blocks.prerequisites = {std::move(p)};
    EvaluateCustomPrerequisites(context, 0);
    return !context.blocks.prerequisites[0].failed;
  }
  bool FileCheckPasses(const std::u16string& condition, int16_t folder_mode = 1) {
    definition::CustomPrerequisite p;
    p.name = u"Lib";
    p.system_folder_mode = folder_mode;
    p.file_checks = {condition};
    return PassesAlone(p);
  }
  bool RegistryCheckPasses(const definition::PrerequisiteRegistryCheck& check, int16_t view = 0) {
    definition::CustomPrerequisite p;
    p.name = u"Reg";
    p.registry_view = view;
    p.registry_checks = {check};
    return PassesAlone(p);
  }
};

TEST_F(CustomPrerequisitesTest, AndModeStopsAtFirstFailureOrModeAtFirstSuccess) {
  struct Case {
    int16_t mode;
    std::u16string program;
    bool failed;
    bool files_evaluated;
  } cases[] = {
      {0, u"fail.exe", true, false},   // AND: the rest is skipped
      {0, u"pass.exe", false, true},   // AND: every check runs
      {1, u"pass.exe", false, false},  // OR: one success suffices
      {1, u"fail.exe", false, true},   // OR: the file check rescues it
  };
  for (const auto& c : cases) {
    auto& p = Add(u"Runtime", c.mode);
    p.check_programs = {c.program};
    p.file_checks = {u"C:\\App\\plain.txt"};
  }
  EvaluateCustomPrerequisites(context, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(context.blocks.prerequisites[i].failed, cases[i].failed);
    EXPECT_EQ(Has(Report(i), "file check"), cases[i].files_evaluated);
  }
}

TEST_F(CustomPrerequisitesTest, ReportNamesModeEveryCheckAndResult) {
  auto& p = Add(u"Runtime", 0);
  p.check_programs = {u"pass.exe"};
  p.file_checks = {u"C:\\App\\a.dll>=2.0"};
  p.registry_checks = {{u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing", std::nullopt, u"STRING", {}}};
  EvaluateCustomPrerequisites(context, 0);
  EXPECT_EQ(Report(),
            "Checking Runtime\r\n"
            "All checks must be successful for this prerequisite to pass (AND mode).\r\n"
            "Success on RunCheckEXE: 'pass.exe'. It reported that its checks passed. "
            "[Exit Code: 0]\r\n"
            "Successful file check on 'C:\\App\\a.dll'. Its reported version was '2.5.0.0' and "
            "needed to have a version of at least '2.0'\r\n"
            "Setting registry view to 64-bit.\r\n"
            "Failed on registry key: 'HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing'. The key does not "
            "exist.\r\n"
            "Setting registry view to 32-bit.\r\n"
            "Failed on registry key: 'HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing'. The key does not "
            "exist.\r\n"
            "Prerequisite failed.");
}

TEST_F(CustomPrerequisitesTest, OnePrerequisiteIsEvaluatedWithoutReport) {
  Add(u"A").check_programs = {u"pass.exe"};
  Add(u"B").check_programs = {u"fail.exe"};
  EXPECT_EQ(EvaluateCustomPrerequisites(context, 2), checks::kPrerequisiteFailed);
  EXPECT_EQ(EvaluateCustomPrerequisites(context, 1), checks::kPrerequisitePassed);
  EXPECT_TRUE(context.settings.PrerequisiteResults.empty());
}

TEST_F(CustomPrerequisitesTest, OnlyEighteenEntriesOfAListAreEvaluated) {
  auto& p = Add(u"Many", 1);
  p.file_checks.assign(18, u"C:\\App\\missing.txt");
  p.file_checks.push_back(u"C:\\App\\plain.txt");  // entry 19 is never reached
  EvaluateCustomPrerequisites(context, 0);
  EXPECT_TRUE(p.failed);
}

TEST_F(CustomPrerequisitesTest, FileOperatorsAndRanges) {
  struct Case {
    std::u16string condition;
    bool passes;
  } cases[] = {
      {u"C:\\App\\a.dll", true},
      {u"C:\\App\\none.dll", false},
      {u"C:\\App\\a.dll>=2.0", true},
      {u"C:\\App\\a.dll>=3.0", false},
      {u"C:\\App\\a.dll=>2.5", true},
      {u"C:\\App\\a.dll<=2.5", true},
      {u"C:\\App\\a.dll=<2.4.9", false},
      {u"C:\\App\\a.dll=2.5.0.0", true},
      {u"C:\\App\\a.dll=2.4", false},
      {u"C:\\App\\a.dll!=2.5", false},
      {u"C:\\App\\a.dll!=2.6", true},
      {u"C:\\App\\a.dll>=2.0<=3.0", true},
      {u"C:\\App\\a.dll>=2.6<=3.0", false},
      {u"C:\\App\\a.dll>=1.0<=2.4", false},
      {u"C:\\App\\plain.txt>=1.0", false},  // no version resource
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.condition));
    EXPECT_EQ(FileCheckPasses(c.condition), c.passes);
  }
}

TEST_F(CustomPrerequisitesTest, FileFailureTexts) {
  FileCheckPasses(u"C:\\App\\a.dll!=2.5.0.0");
  EXPECT_TRUE(Has(Report(),
                  "Failed file check on 'C:\\App\\a.dll'. Its reported version was "
                  "'2.5.0.0' but needed to NOT have a version of '2.5.0.0'"));
  FileCheckPasses(u"C:\\App\\plain.txt=1.0");
  EXPECT_TRUE(Has(Report(), "Could not get the file's version info."));
  FileCheckPasses(u"C:\\App\\gone.txt");
  EXPECT_TRUE(Has(Report(), "'C:\\App\\gone.txt'. File could not be found / does not exist."));
}

TEST_F(CustomPrerequisitesTest, PatternUsesFirstFileHoldingTheText) {
  sim.files.WriteFile(u"C:\\Lib\\runtime_core_7.dll", "x");
  sim.files.SetAttributes(u"C:\\Lib\\runtime_core_7.dll", platform::file_attribute::kHidden);
  sim.shell.SetFileVersion(u"C:\\Lib\\runtime_core_7.dll", 7, 0, 0, 0);
  EXPECT_TRUE(FileCheckPasses(u"C:\\Lib\\*core*>=7.0"));
  EXPECT_TRUE(Has(Report(), "'C:\\Lib\\runtime_core_7.dll'"));
  EXPECT_FALSE(FileCheckPasses(u"C:\\Lib\\*other*"));
}

TEST_F(CustomPrerequisitesTest, SystemFolderOfA32BitInstallRetriesInTheNativeFolder) {
  sim.files.WriteFile(u"C:\\Windows\\System32\\native.dll", "x");  // true 64-bit folder
  EXPECT_TRUE(FileCheckPasses(u"C:\\Windows\\System32\\native.dll"));
  EXPECT_EQ(Report(),
            "Checking Lib\r\n"
            "All checks must be successful for this prerequisite to pass (AND mode).\r\n"
            "32-bit system folder will be used. (Line: C:\\Windows\\System32\\native.dll)\r\n"
            "64-bit filesystem redirection is on.\r\n"
            "Failed file check on 'C:\\Windows\\System32\\native.dll'. File could not be found / "
            "does not exist.\r\n"
            "Attempting re-try of file condition in 64-bit system folder.\r\n"
            "64-bit filesystem redirection is off.\r\n"
            "Successful file check on 'C:\\Windows\\System32\\native.dll'. The file did exist.\r\n"
            "Prerequisite passed.");
  EXPECT_FALSE(sim.files.redirection_disabled());
  EXPECT_FALSE(FileCheckPasses(u"<SYSTEMFOLDER32BIT>\\native.dll", 0));  // no retry
}

TEST_F(CustomPrerequisitesTest, SystemFolderOfA64BitInstallIsTheNativeOne) {
  context.settings.INSTALLAS64BIT = true;
  sim.files.WriteFile(u"C:\\Windows\\System32\\native.dll", "x");
  EXPECT_TRUE(FileCheckPasses(u"<SYSTEMFOLDER>\\native.dll", 0));
  EXPECT_TRUE(Has(Report(), "64-bit system folder will be used."));
  sim.files.WriteFile(u"C:\\Windows\\SysWOW64\\wow.dll", "x");
  EXPECT_TRUE(FileCheckPasses(u"<SYSTEMFOLDER32BIT>\\wow.dll", 0));
}

TEST_F(CustomPrerequisitesTest, SixtyFourBitFolderOn32BitWindows) {
  context.system.Is64BitWindows = false;
  sim.files.SetWindows64(false);
  sim.files.WriteFile(u"C:\\Windows\\System32\\x.dll", "x");
  EXPECT_TRUE(FileCheckPasses(u"<SYSTEMFOLDER64BIT>\\x.dll", 1));
  EXPECT_TRUE(Has(Report(), "but the 32-bit folder will be used to test this condition instead."));
  // Ignored: in OR mode an ignored condition is no success.
  definition::CustomPrerequisite p;
  p.name = u"Lib";
  p.mode = 1;
  p.system_folder_mode = 0;
  p.file_checks = {u"<SYSTEMFOLDER64BIT>\\x.dll"};
  EXPECT_FALSE(PassesAlone(p));
  EXPECT_TRUE(Has(Report(), "This file condition will be ignored."));
  p.mode = 0;
  EXPECT_TRUE(PassesAlone(p));
}

TEST_F(CustomPrerequisitesTest, RedirectionThatCannotBeSwitchedEndsWith15) {
  sim.files.SetWindows64(false);  // the switch fails
  sim.files.WriteFile(u"C:\\Windows\\System32\\x.dll", "x");
  EXPECT_EQ(EndCode([&] { FileCheckPasses(u"<SYSTEMFOLDER64BIT>\\x.dll"); }),
            ExitCode::kRedirectionFailed);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(sim.ui.shown[0].caption, u"Error");
  EXPECT_EQ(sim.ui.shown[0].message,
            u"Error: This installer will not work on your computer. Reason: 64-bit filesystem "
            u"redirection could not be disabled on your computer.");
}

TEST_F(CustomPrerequisitesTest, RegistryConditions) {
  const std::u16string key = u"SOFTWARE\\Vendor";
  struct Case {
    std::u16string actual, condition;
    bool passes;
  } cases[] = {
      {u"", u"=", true},
      {u"x", u"=", false},
      {u"Abc", u"=abc", true},
      {u"abc", u"!=ABC ", false},
      {u"abc", u"!=abd", true},
      {u"v1", u"v1", true},
      {u"2.10", u">=2.9", true},
      {u"2.8", u">=2.9", false},
      {u"2.10b", u"=>2.9b", true},
      {u"2.10b", u">=2.9", false},
      {u"2.10", u">=2.9b", false},
      {u"2.10b", u"<=2.9c", false},
      {u"2.9", u"<=2.10", true},
      {u"2.9", u"=<2.9", true},
      {u"3.0", u">=2.0<=2.9", false},
      {u"2.5", u">=2.0<=2.9", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.actual + u" " + c.condition));
    sim.registry.PutString(RegistryRoot::kLocalMachine, key, u"Level", c.actual);
    EXPECT_EQ(
        RegistryCheckPasses({u"HKEY_LOCAL_MACHINE\\" + key, u"Level", u"STRING", c.condition}, 1),
        c.passes);
  }
}

TEST_F(CustomPrerequisitesTest, RegistryValueTexts) {
  sim.registry.PutString(RegistryRoot::kLocalMachine, u"SOFTWARE\\Vendor", u"Level", u"2.8");
  RegistryCheckPasses({u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", u"Level", u"STRING", u">=2.9"}, 1);
  EXPECT_TRUE(Has(Report(),
                  "Failed on registry value: 'Level' in "
                  "'HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor'. The content of this value "
                  "was '2.8' but needed to be greater than or equal to '2.9'.\r\n"));
  RegistryCheckPasses({u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", u"Other", u"STRING", {}}, 1);
  EXPECT_TRUE(Has(Report(),
                  "'Other' in 'HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor'. The value does "
                  "not exist. The function return code was '2'"));
  RegistryCheckPasses({u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", u"Level", u"STRING", {}}, 1);
  EXPECT_TRUE(Has(Report(),
                  "Success on registry value: 'Level' in "
                  "'HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor'. The value does exist."));
}

TEST_F(CustomPrerequisitesTest, RegistryViewsAreTriedAsTheBlockSays) {
  // Only the 32-bit view holds the key.
  sim.registry.PutString(RegistryRoot::kLocalMachine, u"SOFTWARE\\WOW6432Node\\Vendor", u"V", u"1");
  const definition::PrerequisiteRegistryCheck check{
      u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor", std::nullopt, u"STRING", {}};
  EXPECT_TRUE(RegistryCheckPasses(check, 0));
  EXPECT_FALSE(RegistryCheckPasses(check, 1));
  EXPECT_TRUE(RegistryCheckPasses(check, 2));
  EXPECT_EQ(context.CurrentRegistryView, platform::RegistryView::k32);  // restored
}

TEST_F(CustomPrerequisitesTest, OrGreaterFindsALaterVersionKey) {
  sim.registry.PutString(RegistryRoot::kLocalMachine, u"SOFTWARE\\Vendor\\Runtime13.1x\\Setup",
                         u"V", u"1");
  EXPECT_TRUE(
      RegistryCheckPasses({u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Runtime12.3x[ORGREATER]\\Setup",
                           std::nullopt,
                           u"STRING",
                           {}},
                          1));
  const std::string k = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Runtime";
  EXPECT_TRUE(Has(Report(), "[ORGREATER] found for: '" + k +
                                "12.3x[ORGREATER]\\Setup'.\r\n"
                                "Checking possible key: '" +
                                k +
                                "12.3x\\Setup'. The key does not "
                                "exist.\r\nNow checking up to: '" +
                                k +
                                "31.20x\\Setup'.\r\n"
                                "Checking possible key: '" +
                                k +
                                "13.1x\\Setup'. The key DOES exist."
                                "\r\nSuccess on registry key: '" +
                                k + "13.1x\\Setup'."));
  // Without a minor part: major to major + 20.
  sim.registry.PutString(RegistryRoot::kLocalMachine, u"SOFTWARE\\Vendor\\Lib4\\Setup", u"V", u"1");
  EXPECT_TRUE(RegistryCheckPasses({u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Lib2[ORGREATER]\\Setup",
                                   std::nullopt,
                                   u"STRING",
                                   {}},
                                  1));
  EXPECT_FALSE(RegistryCheckPasses({u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Lib5[ORGREATER]\\Setup",
                                    std::nullopt,
                                    u"STRING",
                                    {}},
                                   1));
}

TEST_F(CustomPrerequisitesTest, CheckProgramsAndTheirResultFiles) {
  auto& p = Add(u"Runtime", 1);
  p.check_programs = {u"fail.exe", u"missing.exe"};
  EvaluateCustomPrerequisites(context, 0);
  EXPECT_TRUE(Has(Report(),
                  "Failed RunCheckEXE: 'fail.exe'. It reported that its checks failed. "
                  "Specific reason: Runtime missing [Exit Code: 3]\r\n"
                  "Failed RunCheckEXE: 'missing.exe'. Could not run this program."));
  EXPECT_EQ(p.exit_code, 3);  // the first program's
  EXPECT_FALSE(sim.files.Exists(std::u16string(kPrerequisiteTemp) + u"\\kvxsetup-ret1.dat"));
  ASSERT_FALSE(sim.processes.starts().empty());
  EXPECT_EQ(sim.processes.starts()[0].start.file, u"C:\\Dist\\fail.exe");
}

TEST_F(CustomPrerequisitesTest, StaleResultFileDoesNotFailAPassingProgram) {
  sim.files.WriteFile(std::u16string(kPrerequisiteTemp) + u"\\kvxsetup-ret1.dat", "old");
  Add(u"Runtime").check_programs = {u"pass.exe"};
  EvaluateCustomPrerequisites(context, 0);
  EXPECT_FALSE(context.blocks.prerequisites[0].failed);
}

// The Office/Access checker as a prerequisite's check program, leaving the
// given result files (name, content) in the temp folder.
class OfficeCheckerTest : public CustomPrerequisitesTest {
 protected:
  const std::u16string temp{kPrerequisiteTemp};

  definition::CustomPrerequisite& AddChecker(
      int16_t special_flag, std::vector<std::pair<std::u16string, std::string>> results) {
    sim.files.WriteFile(u"C:\\Dist\\access.exe", "MZ");
    sim.processes.AddProgram(u"C:\\Dist\\access.exe", 0, [this, results] {
      for (const auto& [name, content] : results) sim.files.WriteFile(temp + u"\\" + name, content);
    });
    auto& p = Add(u"Access Runtime");
    p.special_flag = special_flag;
    p.check_programs = {u"access.exe"};
    return p;
  }
};

TEST_F(OfficeCheckerTest, OfficeCheckerResultsAreKept) {
  auto& p = AddChecker(
      3, {{u"kvxsetup-ret1.dat", "No runtime\r\n2010SP1B\r\n2010\r\n1\r\naccess2010\r\n3\r\n"},
          {u"kvxsetup-ret2.dat", "a\r\nb\r\nFound office version: 2013 and Office Version: 2016\r\n"}});
  EvaluateCustomPrerequisites(context, 0);
  EXPECT_EQ(p.exit_code, 3);
  EXPECT_EQ(p.checker_access_label, u"2010SP1B");
  EXPECT_EQ(p.checker_page, u"access2010");
  EXPECT_EQ(context.settings.OfficeVersionsToHandle,
            (std::vector<std::u16string>{u"2013", u"2016"}));
  EXPECT_TRUE(context.settings.AccessTrustedLocationWanted);
  EXPECT_TRUE(Has(Report(),
                  "Found office version: 2013 and Office Version: 2016\r\n"
                  "Unusual situation: The exit code returned from the Access checker "
                  "doesn't match the expected exit code based on the temp log. Expected "
                  "exit code was 3, but 0 was returned."));
  EXPECT_TRUE(Has(Report(), "[Exit Code: 0] [IU/WEB Access Ver: 2010SP1B]\r\nSpecial Flag 3"));
  EXPECT_FALSE(sim.files.Exists(temp + u"\\kvxsetup-ret2.dat"));
}

// A passing checker names the Access it found; the install inserts it and
// falls back to it when its own look finds nothing.
TEST_F(OfficeCheckerTest, OfficeCheckerNamesTheAccessFolderAndBitness) {
  auto& p = AddChecker(2, {{u"kvxsetup-ret2.dat",
                            "C:\\Program Files\\Microsoft Office\\root\\Office16\r\n64\r\nAccess found\r\n"}});
  EvaluateCustomPrerequisites(context, 0);
  EXPECT_FALSE(p.failed);
  const std::u16string folder = u"C:\\Program Files\\Microsoft Office\\root\\Office16";
  EXPECT_EQ(context.folders.AccessFolder, folder);
  EXPECT_EQ(context.folders.CheckerAccessFolder, folder);
  EXPECT_EQ(context.folders.AccessBits, u"64");
  EXPECT_FALSE(Has(Report(), "Office16\r\n"));
}

}  // namespace
}  // namespace kvx::testing
