#include <gtest/gtest.h>

#include <algorithm>

#include "log/install_log.h"
#include "tests/unit/log/log_fixture.h"

namespace kvx::log {
namespace {

using namespace testing_support;
using text::Text;
using Lines = std::vector<Text>;

class LogHeaderTest : public LogFixture {
 protected:
  LogHeaderTest() {
    auto& s = context.settings;
    s.BuilderVersion = u"9.0";
    s.UNINSTALLERNAME = u"Uninstall-AcmeWriter.exe";
    s.GUITYPE = u"WIZARD3";
    s.DepPolicy = 2;
    s.DefaultInstallFolder = kProgram;
    auto& sys = context.system;
    sys.OsName = u"Windows 10";
    sys.OsMajor = 10;
    sys.OsBuild = 19045;
    sys.Is64BitWindows = true;
    sys.RuntimeVersion = u"9.0.1";
    sys.VideoWidth = 1920;
    sys.VideoHeight = 1080;
    sys.VideoBits = 32;
    sys.CpuCount = 1;
    sys.CpuSpeed = u"2400 Mhz";
    sys.DiskTotal = u"120G";
    sys.DiskFree = u"40G";
    sys.MemoryTotal = u"8G";
    sys.MemoryFree = u"3G";
    context.account.AccountName = u"ann";
    context.account.LoggedOnUser = u"ann";
  }

  Lines Header(bool header_only = false) { return InstallLogHeaderLines(context, header_only); }
  static bool Has(const Lines& lines, text::TextView line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The line after `line`, or "<missing>".
  static Text After(const Lines& lines, text::TextView line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() || it + 1 == lines.end() ? Text(u"<missing>") : *(it + 1);
  }
};

TEST_F(LogHeaderTest, TypicalInteractiveInstall) {
  const Text now = context.log.Timestamp();
  const Lines expected = {
      u"INSTALLATION LOG FILE FOR Acme Writer 2.5",
      u"(Created by KVX Setup v9.0)",
      u"",
      u"Date and time log file started: " + now,
      u"Using KVX Setup engine runtime version: 9.0.1",
      u"",
      u"**PRELIMINARY INFO**",
      u"",
      u"Uninstall Support: ENABLED",
      u"Installation Type: Application",
      u"GUI Type: WIZARD3",
      u"UI Language: English",
      u"Installation Source: D:\\Dist",
      u"Installation Destination: C:\\Program Files\\Acme Writer 2.5",
      u"",
      u"**WINDOWS INFO**",
      u"",
      u"OS Version: Windows 10 (10.0.19045)",
      u"Running Under 64-Bit Windows: Yes",
      u"DEP Policy: OS Components Only (opt-in)",
      u"Windows folder detected: C:\\Windows",
      u"System folder detected (64-bit): C:\\Windows\\System32",
      u"System folder detected (32-bit): C:\\Windows\\SysWOW64",
      u"Program Files folder detected: C:\\Program Files (x86)",
      u"",
      u"**USER INFO**",
      u"",
      u"Running under account: ann (Admin)",
      u"Install started by: ann (Admin)",
      u"Impersonation Mode: Disabled",
      u"Installation Mode: Admin/Normal install",
      u"",
      u"**HARDWARE INFO**",
      u"",
      u"Video resolution: 1920x1080",
      u"Video bit depth: 32",
      u"CPU # of processors/cores: 1",
      u"CPU speed: 2400 Mhz",
      u"Disk space total (C): 120G",
      u"Disk space free (C): 40G",
      u"Physical memory total: 8G",
      u"Physical memory free: 3G",
      u"",
      u"**PROGRAM INSTALLATION**",
      u"",
      now + u" - BEGIN Program Installation",
      u"",
  };
  EXPECT_EQ(Header(), expected);
  Lines header_only(expected.begin(), expected.end() - 4);
  EXPECT_EQ(Header(true), header_only);
}

TEST_F(LogHeaderTest, WrittenToTheFileInOrder) {
  Create();
  context.log.WriteInstallLogHeader(false);
  std::string joined;
  for (const Text& line : Header()) joined += text::ToUtf8(line) + "\r\n";
  EXPECT_EQ(Contents(In(kSetup, kLogName)), joined);
}

TEST_F(LogHeaderTest, RunLinesFollowTheSwitchesAndMode) {
  struct Case {
    const char16_t* args;
    RunMode mode;
    bool via_exe;
    Lines present;
  } cases[] = {
      {u"/iu", RunMode::kInteractive, false,
       {u"Started by the KVX Setup Internet Update Module"}},
      {u"/IU /IBS", RunMode::kInteractive, false,
       {u"Started by the KVX Setup Internet Update Module (with bootstrapper)",
        u"Using the main setup bootstrapper", u""}},
      {u"/PS", RunMode::kPassive, false,
       {u"Run via the patch setup stub", u"", u"PASSIVE/SEMI-SILENT INSTALL!", u""}},
      {u"", RunMode::kVerySilent, true,
       {u"Running via EXE distribution", u"", u"VERY SILENT INSTALL!", u""}},
  };
  for (const auto& c : cases) {
    context.settings.CommandArgs = c.args;
    context.settings.RunMode = c.mode;
    context.settings.ViaExeDistribution = c.via_exe;
    Lines header = Header();
    // The run lines sit between the runtime line's empty line and the preliminary banner.
    Lines run(header.begin() + 6, std::find(header.begin(), header.end(), u"**PRELIMINARY INFO**"));
    EXPECT_EQ(run, c.present) << text::ToUtf8(c.args);
  }
}

TEST_F(LogHeaderTest, FoundVersionsAndTypes) {
  auto& s = context.settings;
  s.TYPE = u"Patch";
  s.FoundVersion = u"Acme Writer 2.4";
  s.OldFolder = u"C:\\Acme";
  Lines header = Header();
  EXPECT_EQ(After(header, u"Installation Type: Patch"), u"Patch Version FOUND: Acme Writer 2.4");
  EXPECT_EQ(After(header, u"Patch Version FOUND: Acme Writer 2.4"),
            u"Patch Version location: C:\\Acme");

  s.TYPE = u"ApplicationWithUpgradeSupport";
  header = Header();
  EXPECT_EQ(After(header, u"Upgrade Version FOUND: Acme Writer 2.4"),
            u"Upgrade Version location: C:\\Acme");

  s.FoundVersion.clear();
  s.TYPE = u"UpgradeOnly";
  EXPECT_EQ(After(Header(), u"Installation Type: UpgradeOnly"),
            u"NO VERSIONS FOUND FOR UPGRADING");
  s.TYPE = u"Application";
  EXPECT_EQ(After(Header(), u"Installation Type: Application"), u"GUI Type: WIZARD3");
}

TEST_F(LogHeaderTest, OptionalPreliminaryAndWindowsLines) {
  auto& s = context.settings;
  s.UNINSTALLERNAME.clear();
  s.WizardVariant = u"WIZARD5";
  s.WIZARDLEFTIMAGE = u"D:\\Dist\\left.bmp";
  s.WIZARDSMALLIMAGE = u"D:\\Dist\\small.bmp";
  s.RefusedWindowsCodes = u"win7,all32bit";
  s.DepPolicy = -1;
  context.system.Is64BitWindows = false;
  context.system.VideoBits = 0;
  Lines header = Header();
  EXPECT_TRUE(Has(header, u"Uninstall Support: DISABLED"));
  EXPECT_EQ(After(header, u"GUI Type: WIZARD5"), u"Wizard Left Image: D:\\Dist\\left.bmp");
  EXPECT_EQ(After(header, u"Wizard Left Image: D:\\Dist\\left.bmp"),
            u"Wizard Small Image: D:\\Dist\\small.bmp");
  EXPECT_EQ(After(header, u"Running Under 64-Bit Windows: No"),
            u"THIS IS A 64-BIT OS ONLY INSTALL!");
  EXPECT_TRUE(Has(header, u"DEP Policy: Unknown"));
  EXPECT_EQ(After(header, u"Windows folder detected: C:\\Windows"),
            u"System folder detected: C:\\Windows\\System32");
  EXPECT_TRUE(Has(header, u"Video bit depth: Unknown"));
}

TEST_F(LogHeaderTest, PrerequisiteResultsAreReportedOnceThenCleared) {
  context.settings.PrerequisiteResults = {u"", u"Framework 4.8: found", u""};
  Lines header = Header();
  auto it = std::find(header.begin(), header.end(), u"**CUSTOM PREREQUISITE CHECK RESULTS**");
  ASSERT_NE(it, header.end());
  EXPECT_EQ(Lines(it - 2, it), (Lines{u"Physical memory free: 3G", u""}));
  EXPECT_EQ(Lines(it + 1, it + 5),
            (Lines{u"", u"Framework 4.8: found", u"", u"**PROGRAM INSTALLATION**"}));
  EXPECT_EQ(context.settings.PrerequisiteResults, (Lines{u"", u"", u""}));
}

TEST_F(LogHeaderTest, DiagnosticModeEndsWithTheDllBlock) {
  context.settings.CommandArgs = u"/diag";
  context.settings.DefaultInstallFolder = u"E:\\Apps\\Acme Writer 2.5";
  fs().WriteFile(In(kSetup, u"PSAPI.DLL"), "12345");
  const Lines header = Header();
  EXPECT_EQ(header[2], u"***DIAGNOSTIC MODE***");
  EXPECT_TRUE(Has(header, u"Disk space free (E): 40G")) << "drive of the default folder";
  const Lines tail(header.end() - 6, header.end());
  EXPECT_EQ(tail, (Lines{u"*DLL INFORMATION*", u"GIF89.DLL in System Folder: False/0",
                         u"psapi.dll in System Folder: False/0",
                         u"psapi.dll in Source Folder: True/5", u"",
                         u"END DIAGNOSTIC MODE LOG FILE"}));
  EXPECT_FALSE(Has(header, u"**PROGRAM INSTALLATION**"));

  const Lines header_only = Header(true);
  EXPECT_FALSE(Has(header_only, u"***DIAGNOSTIC MODE***"));
  EXPECT_FALSE(Has(header_only, u"*DLL INFORMATION*"));
}

TEST_F(LogHeaderTest, DiagWithAnotherSwitchIsAnOrdinaryRun) {
  context.settings.CommandArgs = u"/DIAG /BS";
  const Lines header = Header();
  EXPECT_FALSE(Has(header, u"***DIAGNOSTIC MODE***"));
  EXPECT_TRUE(Has(header, u"Using the main setup bootstrapper"));
  EXPECT_TRUE(Has(header, u"**PROGRAM INSTALLATION**"));
}

}  // namespace
}  // namespace kvx::log
