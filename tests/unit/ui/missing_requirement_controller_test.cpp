/*
 * Tests for MissingRequirementController and the ShowMissingRequirement window loop. A
 * RecordingView stands in for the window: it logs the screens and installing lines and returns
 * scripted buttons. The fixture sets up one failed prerequisite whose marker file is missing, plus
 * placeholder texts. Each test picks an action number and the state of the update module and
 * connection. It then checks the offered action, the screen texts, the processes started, the
 * messages shown, and the code the run ends with.
 */
#include "ui/missing_requirement_controller.h"

#include <deque>

#include "tests/unit/checks/prerequisite_fixture.h"

namespace kvx::testing {
namespace {

using checks::MissingRequirement;
using ui::MissingRequirementButton;
using ui::MissingRequirementController;

class RecordingView : public ui::MissingRequirementView {
 public:
  // The view copies each screen it is shown, so later tests can check it field by field.
  void Show(const ui::MissingRequirementScreen& s) override { screens.push_back(s); }
  void ShowInstalling(text::TextView line2) override { installing.emplace_back(line2); }
  void EndInstalling() override { ++ended_installing; }
  // WaitForButton takes scripted buttons in order, so a test must queue one for each wait the
  // window makes.
  MissingRequirementButton WaitForButton() override {
    auto button = buttons.front();
    buttons.pop_front();
    return button;
  }
  void Close() override { ++closed; }

  std::vector<ui::MissingRequirementScreen> screens;
  std::vector<std::u16string> installing;
  int ended_installing = 0;
  int closed = 0;
  std::deque<MissingRequirementButton> buttons;
};

class MissingRequirementControllerTest : public PrerequisiteTest {
 protected:
  MissingRequirementControllerTest() {
    // Each text is "T<n> %1", so a screen string shows which text was used and whether %1 was
    // filled. "T74 Runtime" is text 74 with the name inserted, while "T73 %1" was used as it
    // stands.
    for (int n : {10, 11, 20, 21, 25, 28, 33, 73, 74, 75, 76, 77, 78, 79, 80, 86, 100, 101}) {
      context.language.texts[n] = u"T" + text::FromInt(n) + u" %1";
    }
    // Text 20 gets its own value. The included-installer test expects the installing line "Please
    // wait. T21 %1", which is built from texts 20 and 21.
    context.language.texts[20] = u" Please wait.%1";
    context.language.texts[101] = u"Go & download";
    // With English off, messages come from the T texts. Tests that check built-in English wording
    // switch it back on.
    context.language.english_in_use = false;
    auto& p = Add(u"Runtime");
    // The marker file does not exist at first, so the prerequisite stays failed until
    // ProvideComponent writes it and a recheck finds it.
    p.file_checks = {u"C:\\Marker\\ok.txt"};
    p.failed = true;
    data.prerequisite = 1;
    data.name = u"Runtime";
    data.web_page = u"https://vendor.example/runtime";
    data.download_list = u"RUNTIME";
    data.download_root = u"https://root.example/list.dat";
    context.missing_requirement_window = &view;
    web.browser = u"C:\\Browser\\browser.exe";
  }
  // AddModule places the update module and registers it as a startable program. The optional
  // effect runs when it is started, typically providing the component.
  void AddModule(std::function<void()> effect = {}) {
    sim.processes.AddProgram(PlaceUpdateModule(), 0, std::move(effect));
  }
  // ConnectLan sets up a connection whose flag value the first test shows is enough to offer the
  // download.
  void ConnectLan() {
    web.connected = true;
    web.connection_flags = 0x02;
  }
  // Press builds a fresh controller and presses one button, which must be accepted. It returns the
  // code the run ends with, as collected by EndCode.
  ExitCode Press(MissingRequirementButton button, int action) {
    data.action = action;
    return EndCode([&] {
      MissingRequirementController controller(context, data, &view);
      EXPECT_TRUE(controller.Press(button));
    });
  }
  // RunWindow drives the whole window loop with the scripted buttons instead of a single press.
  ExitCode RunWindow(int action, std::initializer_list<MissingRequirementButton> buttons) {
    data.action = action;
    view.buttons = buttons;
    return EndCode([&] { ui::ShowMissingRequirement(context, data); });
  }
  const platform::ProcessStart& LastStart() { return sim.processes.starts().back().start; }
  // The elevated engine opens pages with the desktop shell's token: the command
  // line of that start, empty for a start with the engine's own token.
  text::Text LastUserCommand() {
    const auto& start = sim.processes.starts().back();
    return start.token != 0 && !start.shell_execute ? start.command_line : text::Text();
  }
  void ProvideComponent() { sim.files.WriteFile(u"C:\\Marker\\ok.txt", "x"); }
  bool LogHasNotInstalledLine() {
    return Log().find(
               "A required component, Runtime, does not exist on the machine and was not "
               "installed. Therefore program installation cannot proceed and will now "
               "end.") != std::string::npos;
  }

  MissingRequirement data;
  RecordingView view;
};

TEST_F(MissingRequirementControllerTest, DownloadActionDependsOnModuleAndConnection) {
  struct Case {
    int action;
    bool module, connected;
    uint32_t flags;
    int shown;
  } cases[] = {
      {1, true, true, 0x02, 3},  {1, true, true, 0x01, 2}, {1, true, true, 0x04, 2},
      {1, false, true, 0x02, 2}, {1, true, false, 0, 2},   {3, false, true, 0x02, 2},
      {3, true, false, 0, 3},    {4, false, false, 0, 4},
  };
  for (const auto& c : cases) {
    // The trace number packs the case: action 1, module present and connected gives 111.
    SCOPED_TRACE(c.action * 100 + c.module * 10 + c.connected);
    // The temp folder is removed first so that a module placed in an earlier iteration does not
    // leak into the next case.
    RemoveRunTempFolder(context);
    if (c.module) AddModule();
    web.connected = c.connected;
    web.connection_flags = c.flags;
    data.action = c.action;
    MissingRequirementController controller(context, data, &view);
    EXPECT_EQ(controller.action(), c.shown);
  }
}

TEST_F(MissingRequirementControllerTest, AnUpdateModuleChangedSinceStartUpIsNotOffered) {
  const std::u16string module = PlaceUpdateModule();
  sim.processes.AddProgram(module, 0);
  // Neither the module rewritten after start-up nor a same-named file in the shared temp folder
  // counts as the module, so the download is not offered.
  sim.files.WriteFile(module, "MX");  // the same size, other bytes
  // A file of its name in the shared temp folder is anyone's.
  sim.files.WriteFile(std::u16string(kPrerequisiteTemp) + u"\\KVXIU.exe", "MZ");
  ConnectLan();
  data.action = 3;
  MissingRequirementController controller(context, data, &view);
  EXPECT_EQ(controller.action(), 2) << "the web page instead of the download";
}

TEST_F(MissingRequirementControllerTest, ScreenTextsPerAction) {
  data.action = 2;
  const auto page = MissingRequirementController(context, data, &view).screen();
  EXPECT_EQ(page.caption, u"T73 %1");
  EXPECT_EQ(page.title, u"T25 Demo");
  EXPECT_EQ(page.line1, u"T74 Runtime");
  EXPECT_EQ(page.line3, u"T76 %1");
  EXPECT_TRUE(page.webpage_button_visible);
  EXPECT_FALSE(page.install_button_visible);
  // The ampersand in text 101 is doubled on the button, so it shows as a plain character.
  EXPECT_EQ(page.webpage_button, u"Go && download");
  EXPECT_EQ(page.cancel_button, u"T28 %1");

  AddModule();
  data.action = 3;
  data.longer_wait = true;
  // Windows 6 with a standard user marks the install button with the shield. longer_wait selects
  // texts 77 and 78 for the lower lines.
  context.system.OsMajor = 6;
  context.account.IsAdmin = false;
  const auto download = MissingRequirementController(context, data, &view).screen();
  EXPECT_EQ(download.line2, u"T77 %1");
  EXPECT_EQ(download.line3, u"T78 %1");
  EXPECT_FALSE(download.compact);
  EXPECT_TRUE(download.shield);
  EXPECT_EQ(download.install_button, u"T100 %1");

  data.action = 4;
  context.language.name = u"JAPANESE";
  const auto included = MissingRequirementController(context, data, &view).screen();
  EXPECT_EQ(included.line2, u"T86 %1");
  EXPECT_FALSE(included.line3_visible);
  EXPECT_TRUE(included.compact);
  EXPECT_EQ(included.install_button, u"T10 %1");
  EXPECT_EQ(included.cancel_button, u"T11 %1");
}

TEST_F(MissingRequirementControllerTest, CancelAndCloseBoxEndWithTheirCodes) {
  EXPECT_EQ(Press(MissingRequirementButton::kCancel, 2), ExitCode::kComponentMissing);
  EXPECT_TRUE(LogHasNotInstalledLine());
  // Cancel always ends with kComponentMissing. The close box ends with an exit code already set in
  // the settings when there is one, and with kComponentMissing otherwise.
  EXPECT_EQ(Press(MissingRequirementButton::kCloseBox, 2), ExitCode::kComponentMissing);
  context.settings.ExitCode = ExitCode::kComponentInstallerFailed;
  EXPECT_EQ(Press(MissingRequirementButton::kCloseBox, 2), ExitCode::kComponentInstallerFailed);
  EXPECT_EQ(Press(MissingRequirementButton::kCancel, 2), ExitCode::kComponentMissing);
}

TEST_F(MissingRequirementControllerTest, WebPageOpensInTheBrowserThenEnds) {
  // When a 64-bit page address is set, it is the one that opens here. No kvxiurpa.html is left in
  // the temp folder.
  data.web_page64 = u"https://vendor.example/runtime64";
  EXPECT_EQ(RunWindow(2, {MissingRequirementButton::kDownloadWebpage}),
            ExitCode::kComponentMissing);
  EXPECT_EQ(LastUserCommand(), u"\"C:\\Browser\\browser.exe\" https://vendor.example/runtime64");
  EXPECT_FALSE(sim.files.Exists(std::u16string(kPrerequisiteTemp) + u"\\kvxiurpa.html"));
  EXPECT_TRUE(LogHasNotInstalledLine());
  web.browser.clear();  // no browser registered: the user's handler for the address opens it
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadWebpage, 2), ExitCode::kComponentMissing);
  EXPECT_EQ(LastUserCommand(),
            u"\"C:\\Windows\\System32\\rundll32.exe\" url.dll,FileProtocolHandler "
            u"https://vendor.example/runtime64");
}

TEST_F(MissingRequirementControllerTest, WebPageOfANonElevatedEngineOpensPlainly) {
  sim.security.elevated = false;
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadWebpage, 2), ExitCode::kComponentMissing);
  // A non-elevated engine opens the registered browser through a shell-execute start, with the
  // page as its argument.
  EXPECT_TRUE(sim.processes.starts().back().shell_execute);
  EXPECT_EQ(LastStart().file, u"C:\\Browser\\browser.exe");
  EXPECT_EQ(LastStart().arguments, u"https://vendor.example/runtime");
}

TEST_F(MissingRequirementControllerTest, FlashPagesOpenInInternetExplorer) {
  // A requirement name containing "flash" sends the page to Internet Explorer when it is present.
  // That start is not waited on.
  data.name = u"Shockwave flash Player";
  sim.files.WriteFile(u"C:\\Program Files (x86)\\Internet Explorer\\IExplore.exe", "MZ");
  sim.processes.AddProgram(u"C:\\Program Files (x86)\\Internet Explorer\\IExplore.exe", 0);
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadWebpage, 2), ExitCode::kComponentMissing);
  EXPECT_EQ(LastUserCommand(),
            u"\"C:\\Program Files (x86)\\Internet Explorer\\IExplore.exe\" "
            u"https://vendor.example/runtime");
  EXPECT_FALSE(LastStart().wait);
}

TEST_F(MissingRequirementControllerTest, SuccessfulDownloadReturnsToStartUp) {
  ConnectLan();
  // The module's effect writes the marker, so the recheck after the download passes.
  AddModule([this] { ProvideComponent(); });
  data.download_list = u"RUNTIME /DL:OTHER";
  EXPECT_EQ(RunWindow(1, {MissingRequirementButton::kDownloadInstall}), ExitCode::kSuccess);
  // The download list is prefixed with /DL:, so "RUNTIME /DL:OTHER" becomes "/DL:RUNTIME
  // /DL:OTHER". Action 1 adds /RMODE after the list address. An administrator starts the module
  // without elevation.
  EXPECT_EQ(LastStart().arguments,
            u"/URL:https://root.example/list.dat /RMODE /DL:RUNTIME /DL:OTHER");
  EXPECT_FALSE(LastStart().elevate);
  EXPECT_EQ(sim.ui.shown.back().message, u"T79 %1");
  EXPECT_EQ(view.closed, 1);
  // A successful download clears the prerequisite's failed flag and closes the window. The run
  // then ends with kSuccess.
  EXPECT_FALSE(context.blocks.prerequisites[0].failed);
}

TEST_F(MissingRequirementControllerTest, StandardUserHandsArgumentsOverInAFile) {
  context.account.IsAdmin = false;
  AddModule([this] { ProvideComponent(); });
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadInstall, 3), ExitCode::kSuccess);
  // A standard user starts the module elevated with /DEV in the temp folder. The real arguments go
  // into kvxiuinterproc.dat as one CR LF-terminated line, without /RMODE for action 3.
  EXPECT_EQ(LastStart().arguments, u"/DEV");
  EXPECT_TRUE(LastStart().elevate);
  EXPECT_EQ(LastStart().folder, kPrerequisiteTemp);
  EXPECT_EQ(sim.files.ReadText(std::u16string(kPrerequisiteTemp) + u"\\kvxiuinterproc.dat"),
            "/URL:https://root.example/list.dat /DL:RUNTIME\r\n");
}

TEST_F(MissingRequirementControllerTest, DownloadThatDoesNotHelpEndsWith18) {
  // The module runs but the marker is never written, so the run ends with
  // kComponentInstallerFailed and text 80 names the component.
  AddModule();
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadInstall, 3),
            ExitCode::kComponentInstallerFailed);
  EXPECT_EQ(sim.ui.shown.back().message, u"T80 Runtime");
  EXPECT_TRUE(LogHasNotInstalledLine());
  AddModule();   // the end of a run removes the module from the temp folder
  ConnectLan();  // online: the page is offered as well, the code stays 18
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadInstall, 3),
            ExitCode::kComponentInstallerFailed);
  EXPECT_EQ(LastUserCommand(), u"\"C:\\Browser\\browser.exe\" https://vendor.example/runtime");
}

TEST_F(MissingRequirementControllerTest, DownloaderThatCannotStartEndsWith17) {
  // The module file exists but is not registered as startable. The run shows the built-in English
  // error, opens the web page and ends with kComponentMissing.
  PlaceUpdateModule();  // present, not startable
  context.language.english_in_use = true;
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadInstall, 3), ExitCode::kComponentMissing);
  EXPECT_EQ(sim.ui.shown.back().message,
            u"Error: Could not run the downloader.  You must manually download and install this "
            u"component.");
  EXPECT_EQ(LastUserCommand(), u"\"C:\\Browser\\browser.exe\" https://vendor.example/runtime");
}

TEST_F(MissingRequirementControllerTest, IncludedInstallerOutcomes) {
  // Installers in the list are separated by <RUN> and run in order from C:\Dist.
  data.installer_list = u"one.exe<RUN>two.exe";
  sim.files.WriteFile(u"C:\\Dist\\one.exe", "MZ");
  sim.files.WriteFile(u"C:\\Dist\\two.exe", "MZ");
  sim.processes.AddProgram(u"C:\\Dist\\one.exe", 0);
  // one.exe runs but two.exe cannot start, which ends with kComponentInstallerNotStarted.
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadInstall, 4),
            ExitCode::kComponentInstallerNotStarted);
  EXPECT_EQ(view.installing.back(), u"Please wait. T21 %1");
  EXPECT_EQ(sim.ui.shown.back().message,
            u"Error: The installation program two.exe could not be started. The component was "
            u"not installed and thus this program can not be installed.");
  EXPECT_TRUE(LogHasNotInstalledLine());

  sim.processes.AddProgram(u"C:\\Dist\\two.exe", 0);
  context.language.english_in_use = true;
  // Both installers run without writing the marker, which ends with kComponentInstallerFailed.
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadInstall, 4),
            ExitCode::kComponentInstallerFailed);
  EXPECT_EQ(sim.ui.shown.back().message,
            u"ERROR: For some reason, the installation did not succeed or there is some other "
            u"problem.  Installation will now end.");

  sim.processes.AddProgram(u"C:\\Dist\\two.exe", 0, [this] { ProvideComponent(); });
  EXPECT_EQ(Press(MissingRequirementButton::kDownloadInstall, 4), ExitCode::kSuccess);
  // EndInstalling has been called once for each of the three attempts, including the two that
  // failed.
  EXPECT_EQ(view.ended_installing, 3);
}

TEST_F(MissingRequirementControllerTest, UnattendedRunsInstallOrEnd) {
  // In very silent mode no screen is shown. Action 4 runs the included installer unattended and
  // succeeds, while action 2 ends at once with kComponentMissing.
  context.settings.RunMode = RunMode::kVerySilent;
  data.installer_list = u"one.exe";
  sim.files.WriteFile(u"C:\\Dist\\one.exe", "MZ");
  sim.processes.AddProgram(u"C:\\Dist\\one.exe", 0, [this] { ProvideComponent(); });
  EXPECT_EQ(RunWindow(4, {}), ExitCode::kSuccess);
  EXPECT_TRUE(view.screens.empty());
  EXPECT_EQ(RunWindow(2, {}), ExitCode::kComponentMissing);
  EXPECT_TRUE(LogHasNotInstalledLine());
}

}  // namespace
}  // namespace kvx::testing
