#include <gtest/gtest.h>

#include "log/install_log.h"
#include "tests/unit/log/log_fixture.h"

namespace kvx::log {
namespace {

using namespace testing_support;
using platform::RegistryRoot;
using platform::RegistryView;
using text::Text;

class InstallLogTest : public LogFixture {
 protected:
  Text LogPath() const { return In(kSetup, kLogName); }

  void MakeBuilderKey(RegistryView view) {
    ASSERT_EQ(registry().CreateKey(RegistryRoot::kLocalMachine, kBuilderKey, view), 0u);
  }
  // The value in the given view, or "<none>" when it does not exist.
  Text LastLogPath(RegistryView view) {
    platform::RegistryValue value;
    if (registry().QueryValue(RegistryRoot::kLocalMachine, u"SOFTWARE\\KVX SETUP", kLastLogValue,
                              view, value) != 0) {
      return u"<none>";
    }
    EXPECT_EQ(value.type, platform::reg_type::kSz);
    return value.AsText();
  }
};

TEST_F(InstallLogTest, LinesBeforeTheLogExistGoNowhere) {
  context.log.LogLine(u"early");
  context.log.LogEvent(u"early event");
  context.log.LogCriticalError(5, u"x");
  EXPECT_FALSE(context.log.is_open());
  EXPECT_TRUE(context.log.path().empty());
  EXPECT_FALSE(fs().Exists(LogPath()));
}

TEST_F(InstallLogTest, EveryLineReachesTheFileAtOnceThroughTheSameHandle) {
  Create();
  const int slot = context.log.slot();
  const size_t handles = fs().OpenHandleCount();
  // Reopening the file for a line would now fail and lose it.
  fs().DenyAccess(LogPath());
  context.log.LogLine(u"first");
  EXPECT_EQ(Contents(LogPath()), "first\r\n");
  context.log.LogLine(u"");
  context.log.LogEvent(u"BEGIN Copying Files");
  EXPECT_EQ(Contents(LogPath()),
            "first\r\n\r\n" + text::ToUtf8(context.log.Timestamp()) + " - BEGIN Copying Files\r\n");
  EXPECT_EQ(context.log.slot(), slot);
  EXPECT_EQ(fs().OpenHandleCount(), handles);
}

TEST_F(InstallLogTest, CriticalErrorBlock) {
  Create();
  context.log.LogCriticalError(53, u"  File not found (2)  ");
  EXPECT_EQ(Contents(LogPath()),
            "**CRITICAL ERROR ENCOUNTERED!**\r\nERROR NUMBER: 53\r\n"
            "ERROR DESCRIPTION: File not found (2)\r\n\r\n**INSTALL FAILED!**\r\n");
}

TEST_F(InstallLogTest, ClosingMarksOnlyALogInTheInstallationFolderReadOnly) {
  Create();
  context.log.CloseInstallLog();
  EXPECT_FALSE(context.log.is_open());
  EXPECT_EQ(fs().AttributesOf(LogPath()) & platform::file_attribute::kReadOnly, 0u);

  context.settings.SetupFolder = kProgram;
  Create();
  context.log.CloseInstallLog();
  EXPECT_EQ(context.log.path(), In(kProgram, kLogName));
  EXPECT_NE(fs().AttributesOf(In(kProgram, kLogName)) & platform::file_attribute::kReadOnly, 0u);
}

TEST_F(InstallLogTest, ClosingRemovesTheRunsHelperFilesFromTemp) {
  context.settings.UNINSTALLERNAME = u"Uninstall-Acme.exe";
  for (auto name : {u"KVXTEMP.GIF", u"kvxun-if.dat"}) fs().WriteFile(In(kTemp, name), "x");
  // The run's programs are in its own folder; files of their names in the
  // shared temp folder are not the run's.
  const text::Text module = PlaceRunProgram(context, u"KVXIU.exe", {'M', 'Z'});
  for (auto name : {u"keep.dat", u"KVXIU.EXE", u"S-Uninstall-Acme.exe"}) {
    fs().WriteFile(In(kTemp, name), "x");
  }
  Create();
  context.log.CloseInstallLog();
  for (auto name : {u"KVXTEMP.GIF", u"kvxun-if.dat"}) {
    EXPECT_FALSE(fs().Exists(In(kTemp, name))) << text::ToUtf8(name);
  }
  EXPECT_FALSE(fs().Exists(module.substr(0, module.rfind(u'\\'))));
  for (auto name : {u"keep.dat", u"KVXIU.EXE", u"S-Uninstall-Acme.exe"}) {
    EXPECT_TRUE(fs().Exists(In(kTemp, name))) << text::ToUtf8(name);
  }
}

TEST_F(InstallLogTest, EarlyFailureWritesTheHeaderAndTheLineThenCloses) {
  context.log.LogEarlyFailure(u"Not enough memory");
  EXPECT_FALSE(context.log.is_open());
  std::string log = Contents(LogPath());
  EXPECT_EQ(log.rfind("INSTALLATION LOG FILE FOR Acme Writer 2.5\r\n", 0), 0u);
  EXPECT_NE(log.find("Installation Mode: Admin/Normal install\r\n"), std::string::npos);
  EXPECT_EQ(log.find("PROGRAM INSTALLATION"), std::string::npos);
  EXPECT_TRUE(log.ends_with("\r\nNot enough memory\r\n"));
}

TEST_F(InstallLogTest, LastLogPathIsKeptOnlyInTheBuildersExistingKey) {
  MakeBuilderKey(RegistryView::k32);
  Create();
  EXPECT_EQ(LastLogPath(RegistryView::k32), u"<none>") << "builder key not seen at start";

  context.log.record_path = true;
  Create();
  EXPECT_EQ(LastLogPath(RegistryView::k32), LogPath());
  EXPECT_EQ(LastLogPath(RegistryView::k64), u"<none>");
  context.log.DiscardInstallLog();
  EXPECT_EQ(LastLogPath(RegistryView::k32), u"");
}

TEST_F(InstallLogTest, BuilderKeyIsNeverCreated) {
  context.log.record_path = true;
  Create();
  context.log.FinishInstallLog();
  EXPECT_NE(registry().KeyExists(RegistryRoot::kLocalMachine, kBuilderKey, RegistryView::k32), 0u);
  EXPECT_NE(registry().KeyExists(RegistryRoot::kLocalMachine, kBuilderKey, RegistryView::k64), 0u);
}

TEST_F(InstallLogTest, DiscardDeletesEvenAReadOnlyLog) {
  Create();
  context.log.LogLine(u"x");
  fs().SetAttributes(LogPath(), platform::file_attribute::kReadOnly);
  context.log.DiscardInstallLog();
  EXPECT_FALSE(context.log.is_open());
  EXPECT_FALSE(fs().Exists(LogPath()));
  EXPECT_TRUE(context.log.path().empty()) << "nothing left to show at the end";
}

// --- the end of a successful run ---

struct FinishCase {
  const char* name;
  bool keep_setting, forced_keep;
  const char16_t* args;
  const char16_t* type;
  const char16_t* run_time_type;
  const char16_t* copy_name;  // null: no copy
  bool original_stays;
  const char16_t* registry_value;  // LastInstallLogPath afterwards; null: the log path
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class FinishInstallLogTest : public InstallLogTest,
                             public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishInstallLogTest, LogEndsWhereTheSettingsSay) {
  const FinishCase& c = GetParam();
  context.settings.KEEPLOGFILE = c.keep_setting;
  context.log.keep_log = c.forced_keep;
  context.settings.CommandArgs = c.args;
  context.settings.TYPE = c.type;
  context.settings.RunTimeType = c.run_time_type;
  MakeBuilderKey(RegistryView::k32);
  context.log.record_path = true;
  fs().WriteFile(In(kProgram, u"KVXLastInstallLog.txt"), "previous");
  fs().SetAttributes(In(kProgram, u"KVXLastInstallLog.txt"), platform::file_attribute::kReadOnly);
  Create();
  context.log.LogLine(u"done");
  fs().SetAttributes(LogPath(), platform::file_attribute::kHidden);
  context.log.FinishInstallLog();

  EXPECT_FALSE(context.log.is_open());
  EXPECT_EQ(fs().Exists(LogPath()), c.original_stays);
  if (c.original_stays) {
    EXPECT_EQ(fs().AttributesOf(LogPath()) & platform::file_attribute::kHidden, 0u);
  }
  Text expected_path = c.copy_name ? In(kProgram, c.copy_name)
                       : c.original_stays ? LogPath()
                                          : Text();
  EXPECT_EQ(context.log.path(), expected_path);
  if (c.copy_name) EXPECT_EQ(Contents(In(kProgram, c.copy_name)), "done\r\n");
  Text value = c.registry_value ? Text(c.registry_value) : expected_path;
  EXPECT_EQ(LastLogPath(RegistryView::k32), value);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FinishInstallLogTest,
    testing::Values(
        FinishCase{"kept_by_default", true, false, u"", u"Application", u"Application",
                   u"KVXLastInstallLog.txt", true, nullptr},
        FinishCase{"kept_by_alt_f12", false, true, u"", u"Application", u"Application",
                   u"KVXLastInstallLog.txt", true, nullptr},
        FinishCase{"patch", true, false, u"", u"Patch", u"Patch", u"KVXLastInstallLog-Patch.txt",
                   true, nullptr},
        FinishCase{"patch_type_installed_as_application", true, false, u"", u"Patch",
                   u"Application", u"KVXLastInstallLog.txt", true, nullptr},
        FinishCase{"not_kept_but_shown", false, false, u"/passive /showlog", u"Application",
                   u"Application", nullptr, true, nullptr},
        FinishCase{"not_kept", false, false, u"/passive", u"Application", u"Application",
                   nullptr, false, u""}));

TEST_F(InstallLogTest, FailedCopyLeavesThePathOnTheOriginal) {
  Create();
  fs().DenyAccess(In(kProgram, u"KVXLastInstallLog.txt"));
  context.log.FinishInstallLog();
  EXPECT_EQ(context.log.path(), LogPath());
  EXPECT_TRUE(fs().Exists(LogPath()));
}

}  // namespace
}  // namespace kvx::log
