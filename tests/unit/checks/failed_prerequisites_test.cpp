/*
 * Tests how failed custom prerequisites either end a setup run or are kept for later installation.
 * The fixture fills numbered language texts with literal "T<n> %1" patterns, so shown messages can
 * be compared as plain strings. Each test adds prerequisites through AddMissing, whose file check
 * fails until Provide writes the marker file. Handle then runs EvaluateCustomPrerequisites and
 * HandleFailedPrerequisites inside EndCode, which reports the exit code. The order matters because
 * handling reads the failed flags that evaluation sets. Outcomes are read back from the simulated
 * UI, files, process starts and log, and the derived fixture drives RunIncludedInstallers on a
 * prepared installer list.
 */
#include "checks/failed_prerequisites.h"

#include "checks/custom_prerequisites.h"
#include "checks/included_installers.h"
#include "checks/missing_requirement.h"
#include "tests/unit/checks/prerequisite_fixture.h"

namespace kvx::testing {
namespace {

using checks::EvaluateCustomPrerequisites;
using checks::HandleFailedPrerequisites;

class FailedPrerequisitesTest : public PrerequisiteTest {
 protected:
  FailedPrerequisitesTest() {
    // Only text 93 gets a second placeholder, so a service pack number can follow it: n=93 yields
    // "T93 %1 SP%2" and n=22 yields "T22 %1".
    for (int n : {22, 64, 66, 90, 91, 92, 93}) {
      context.language.texts[n] = u"T" + text::FromInt(n) + (n == 93 ? u" %1 SP%2" : u" %1");
    }
    // Kept so tests can register a simulated program at the update module's path and check how it
    // was started.
    module = PlaceUpdateModule();
  }
  std::u16string module;

  // A prerequisite that fails until `marker` exists.
  definition::CustomPrerequisite& AddMissing(std::u16string name, int16_t action) {
    auto& p = Add(name);
    p.action = action;
    // The marker path comes from the name, e.g. "Runtime" checks C:\Marker\Runtime.txt, the same
    // path Provide writes. The returned reference lets callers set more fields on the new
    // prerequisite.
    p.file_checks = {u"C:\\Marker\\" + name + u".txt"};
    return p;
  }
  void Provide(const std::u16string& name) {
    sim.files.WriteFile(u"C:\\Marker\\" + name + u".txt", "x");
  }

  // Evaluation from index 0 must come first so each prerequisite's failed flag is set before
  // handling reads it. When nothing ends the run, the result is kSuccess, as the passing case
  // shows.
  ExitCode Handle() {
    return EndCode([&] {
      EvaluateCustomPrerequisites(context, 0);
      HandleFailedPrerequisites(context);
    });
  }
};

// Action 0 stops the run. The message is text 66 followed by CRLF and the prerequisite's name, and
// the caption is the product name followed by text 22.
TEST_F(FailedPrerequisitesTest, StopActionEndsWith17) {
  AddMissing(u"Runtime", 0);
  EXPECT_EQ(Handle(), ExitCode::kComponentMissing);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(sim.ui.shown[0].message, u"T66 %1\r\nRuntime");
  EXPECT_EQ(sim.ui.shown[0].caption, u"Demo - T22 %1");
  EXPECT_NE(Log().find("A required component, Runtime, does not exist on the machine. Therefore "
                       "program installation cannot proceed and will now end."),
            std::string::npos);
}

// In a very silent run no dialog appears. The reason goes instead into kvxreturnerror.dat in the
// prerequisite temp folder, even for action 2 with no page set.
TEST_F(FailedPrerequisitesTest, VerySilentRunWritesTheReason) {
  context.settings.RunMode = RunMode::kVerySilent;
  AddMissing(u"Runtime", 2);  // a web page action without a page
  EXPECT_EQ(Handle(), ExitCode::kComponentMissing);
  EXPECT_TRUE(sim.ui.shown.empty());
  const auto file = sim.files.ReadFile(std::u16string(kPrerequisiteTemp) + u"\\kvxreturnerror.dat");
  // The file holds UTF-16, so its bytes are read as char16_t and its byte count is halved.
  const std::u16string text(reinterpret_cast<const char16_t*>(file.data()), file.size() / 2);
  EXPECT_NE(text.find(u"Runtime is required but has not been installed on this system."),
            std::u16string::npos);
}

// Once the marker exists, evaluation passes and handling neither shows anything nor ends the run.
TEST_F(FailedPrerequisitesTest, PassedPrerequisitesAreLeftAlone) {
  AddMissing(u"Runtime", 0);
  Provide(u"Runtime");
  EXPECT_EQ(Handle(), ExitCode::kSuccess);
}

// These prerequisites are marked failed by hand with a checker exit code, so evaluation is
// skipped. Code 1 selects text 90 with the name and code 4 selects text 91. Code 5 selects text 92
// followed by text 93, filled with version 2013 and service pack 2.
TEST_F(FailedPrerequisitesTest, OfficeCheckerCodesEndWith17) {
  struct Case {
    int32_t code;
    std::u16string message, reason_part;
  } cases[] = {
      {1, u"T90 Access", u"32-bit Access is required, but a 64-bit version"},
      {4, u"T91 Access", u"64-bit Access is required, but a 32-bit version"},
      {5, u"T92 %1 T93 2013 SP2", u"Microsoft Office 2013 SP 2 or greater is required."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    sim.ui.shown.clear();
    // Cleared on each pass so the case's Add is the only prerequisite handled.
    context.blocks.prerequisites.clear();
    auto& p = Add(u"Access");
    p.special_flag = 2;
    p.action = 3;
    p.failed = true;
    p.exit_code = c.code;
    p.checker_office_version = u"2013";
    p.checker_service_pack = u"2";
    p.checker_page = u"sp.html";
    EXPECT_EQ(EndCode([&] { HandleFailedPrerequisites(context); }), ExitCode::kComponentMissing);
    ASSERT_FALSE(sim.ui.shown.empty());
    EXPECT_EQ(sim.ui.shown.back().message, c.message);
  }
  // The service pack page was opened, by the user's handler with the desktop shell's token.
  ASSERT_FALSE(sim.processes.starts().empty());
  // Only the last case's start is inspected. Its command line hands checker_page, appended to the
  // fixed site, to the shell's URL handler through rundll32.
  EXPECT_NE(sim.processes.starts().back().token, 0u);
  EXPECT_EQ(sim.processes.starts().back().command_line,
            u"\"C:\\Windows\\System32\\rundll32.exe\" url.dll,FileProtocolHandler "
            u"https://www.kvxsetup.example/sp.html");
}

// Action 4 collects installers instead of running them. On this 64-bit system Runtime uses
// run_file64 with its arguments, then appends its required Extra's run_file after a "<RUN>"
// separator. The lowercase "extra" still matches "Extra", and no process starts during handling.
TEST_F(FailedPrerequisitesTest, IncludedInstallersAreKeptForTheInstallSequence) {
  AddMissing(u"Extra", 4).run_file = u"extra.exe";
  auto& p = AddMissing(u"Runtime", 4);
  p.run_file = u"setup32.exe";
  p.run_file64 = u"setup64.exe /q";
  p.requires_list = {u"extra"};
  EXPECT_EQ(Handle(), ExitCode::kSuccess);
  EXPECT_EQ(context.blocks.prerequisites[1].installer_list, u"setup64.exe /q<RUN>extra.exe");
  EXPECT_FALSE(context.blocks.prerequisites[0].failed);  // handled with the other, runs once
  EXPECT_TRUE(sim.processes.starts().empty());
}

// Both prerequisites use action 3, and A requires B. Handling starts the update module once,
// passing one /DL switch per update_name, A first, and the simulated program then provides both
// markers so the recheck passes.
TEST_F(FailedPrerequisitesTest, RequiredDownloadsShareOneUpdateRun) {
  AddMissing(u"A", 3);
  AddMissing(u"B", 3).update_name = u"COMPB";
  auto& a = context.blocks.prerequisites[0];
  a.update_name = u"COMPA";
  a.update_file = u"standard";
  a.requires_list = {u"B"};
  // Registered with exit code 0; the callback runs when the module is started.
  sim.processes.AddProgram(module, 0, [this] {
    Provide(u"A");
    Provide(u"B");
  });
  EXPECT_EQ(Handle(), ExitCode::kSuccess);
  ASSERT_EQ(sim.processes.starts().size(), 1u);
  EXPECT_EQ(sim.processes.starts()[0].start.arguments,
            u"/URL:https://www.kvxsetup.example/reqlinks2.dat /RMODE /DL:COMPA /DL:COMPB");
}

// A download needs administrator rights even when ALLOWNONADMIN is 1, so the run ends with
// kAdminRequired and shows text 64.
TEST_F(FailedPrerequisitesTest, DownloadWithoutAdministratorRightsEndsWith30) {
  context.account.IsAdmin = false;
  context.settings.ALLOWNONADMIN = 1;
  auto& p = AddMissing(u"Runtime", 3);
  p.update_name = u"COMP";
  p.update_file = u"standard";
  EXPECT_EQ(Handle(), ExitCode::kAdminRequired);
  EXPECT_EQ(sim.ui.shown.back().message, u"T64 %1");
}

// With no update_name, PrepareMissingRequirement falls back to action 2 when a web page is set.
// With neither set, it ends the run with kComponentMissing.
TEST_F(FailedPrerequisitesTest, DownloadWithoutComponentNameFallsBackToThePage) {
  auto& p = AddMissing(u"Runtime", 3);
  p.web_page = u"https://vendor.example/runtime";
  EvaluateCustomPrerequisites(context, 0);
  EXPECT_EQ(checks::PrepareMissingRequirement(context, 1).action, 2);
  p.web_page.clear();
  EXPECT_EQ(EndCode([&] { checks::PrepareMissingRequirement(context, 1); }),
            ExitCode::kComponentMissing);
}

// The check program exits with 1 and writes its result file, then locks it. Evaluation cannot read
// the reason and ends with kCustomPrerequisiteError.
TEST_F(FailedPrerequisitesTest, UnreadableResultFileEndsWith16) {
  const std::u16string file = std::u16string(kPrerequisiteTemp) + u"\\kvxsetup-ret1.dat";
  sim.files.WriteFile(u"C:\\Dist\\check.exe", "MZ");
  sim.processes.AddProgram(u"C:\\Dist\\check.exe", 1, [this, file] {
    sim.files.WriteFile(file, "reason");
    sim.files.LockFile(file);
  });
  Add(u"Runtime").check_programs = {u"check.exe"};
  EXPECT_EQ(EndCode([&] { EvaluateCustomPrerequisites(context, 0); }),
            ExitCode::kCustomPrerequisiteError);
}

// The log is opened first so installer lines land in it. The list has a space after "<RUN>", and
// the log expectations show it trimmed to "two.exe /q". Both files exist, but only one.exe is
// registered as a program, so two.exe can start only where a test registers it.
class IncludedInstallersTest : public FailedPrerequisitesTest {
 protected:
  IncludedInstallersTest() {
    context.log.CreateInstallLog();
    auto& p = AddMissing(u"Runtime", 4);
    p.failed = true;
    p.installer_list = u"one.exe<RUN> two.exe /q";
    sim.files.WriteFile(u"C:\\Dist\\one.exe", "MZ");
    sim.files.WriteFile(u"C:\\Dist\\two.exe", "MZ");
    sim.processes.AddProgram(u"C:\\Dist\\one.exe", 0);
  }
};

TEST_F(IncludedInstallersTest, InstallerThatProvidesTheComponent) {
  // two.exe writes the marker, so the retry after the installers finds Runtime.
  sim.processes.AddProgram(u"C:\\Dist\\two.exe", 0, [this] { Provide(u"Runtime"); });
  EXPECT_EQ(EndCode([&] { checks::RunIncludedInstallers(context); }), ExitCode::kSuccess);
  const std::string log = Log();
  for (const char* line :
       {" - BEGIN Preinstall Prerequisite installations",
        " - Running all .EXE's needed to install Runtime",
        " - Running one.exe\r\n - Success\r\n - Running two.exe /q\r\n - Success",
        " - Now retrying Runtime to see if it now exists.",
        " - Success on Runtime - it was successfully installed and now exists.",
        " - END Preinstall Prerequisite installations\r\n\r\n"}) {
    // Each line is only checked for presence, not for its order in the log.
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

// two.exe is never registered, so it cannot start. The run ends with
// kComponentInstallerNotStarted, and the shown message names the full command.
TEST_F(IncludedInstallersTest, InstallerThatCannotStartEndsWith19) {
  EXPECT_EQ(EndCode([&] { checks::RunIncludedInstallers(context); }),
            ExitCode::kComponentInstallerNotStarted);
  EXPECT_NE(Log().find(" - Running two.exe /q\r\n - Failed\r\n - Failure on Runtime - it was NOT "
                       "successfully installed because the .EXE program could not be run.\r\n"
                       " - ERROR: Because the prerequisite failed, the install cannot continue."),
            std::string::npos);
  EXPECT_EQ(sim.ui.shown.back().message,
            u"Error: The installation program two.exe /q could not be started. This was needed to "
            u"install the Runtime missing requirement. Because it could not run, this program can "
            u"not be installed.");
}

// Both installers succeed but nobody writes the marker, so the retry fails with
// kComponentInstallerFailed.
TEST_F(IncludedInstallersTest, ComponentStillMissingEndsWith18AndKeepsTheLog) {
  sim.processes.AddProgram(u"C:\\Dist\\two.exe", 0);
  EXPECT_EQ(EndCode([&] { checks::RunIncludedInstallers(context); }),
            ExitCode::kComponentInstallerFailed);
  const std::string log = Log();
  EXPECT_NE(
      log.find(" - Failure on Runtime - it was NOT successfully installed and does NOT exist."),
      std::string::npos);
  EXPECT_NE(log.find(" - Running one.exe"), std::string::npos);  // not replaced by another log
}

}  // namespace
}  // namespace kvx::testing
