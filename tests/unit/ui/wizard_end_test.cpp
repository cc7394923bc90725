#include "tests/unit/ui/wizard_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;
using ui::WizardScreen;

constexpr char16_t kCancelledMessage[] =
    u"You have cancelled the installation. The program is not installed.";

class WizardEndTest : public WizardTest {
 protected:
  std::optional<ExitCode> Cancel() { return Ends([&] { controller.OnCancel(); }); }
  std::optional<ExitCode> Finish() { return Ends([&] { controller.OnFinish(); }); }
  std::vector<Text> ShellStarts() const {
    std::vector<Text> started;
    for (const auto& start : sim.processes.starts()) {
      if (start.shell_execute) started.push_back(start.start.file);
    }
    return started;
  }
  // Starts with the desktop shell's token, which the elevated engine lends
  // to what the user asked to see.
  std::vector<Text> UserStarts() const {
    std::vector<Text> started;
    for (const auto& start : sim.processes.starts()) {
      if (!start.shell_execute && start.token != 0) started.push_back(start.command_line);
    }
    return started;
  }
};

TEST_F(WizardEndTest, CancelBeforeInstallingEndsWith22OnEveryScreen) {
  context.items.disclaimer.text = u"Terms\r\n";
  definition::FileAssociation association;
  association.extension = u".abc";
  association.user_choice = true;
  context.blocks.file_associations.push_back(association);
  for (int screen = 1; screen <= 3; ++screen) {
    ui::WizardController wizard(context, &view);
    wizard.Load();
    wizard.OnAgree(true);
    for (int next = 1; next < screen; ++next) wizard.OnNext();
    EXPECT_EQ(static_cast<int>(wizard.WhichScreen), screen);
    EXPECT_EQ(Ends([&] { wizard.OnCancel(); }), ExitCode::kCancelled) << screen;
  }
  EXPECT_FALSE(Installed());
}

TEST_F(WizardEndTest, CancelWhileInstallingRollsBack) {
  controller.Load();
  bool cancelled = false;
  sim.ui.on_pump = [&] {
    if (cancelled || !context.settings.CancelAllowed || !context.settings.InstallInProgress) return;
    cancelled = true;
    controller.OnCancel();
  };
  EXPECT_EQ(Next(), ExitCode::kCancelled);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(Installed());
  EXPECT_EQ(Messages().back(), kCancelledMessage);
}

TEST_F(WizardEndTest, CancelOnTheFinishScreenEndsWith0AndOpensTheWebPage) {
  context.settings.OPENURLINSTALL = u"https://vendor.example/thanks";
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(Cancel(), ExitCode::kSuccess);
  EXPECT_TRUE(ShellStarts().empty());
  EXPECT_EQ(UserStarts(), std::vector<Text>{u"\"C:\\Windows\\System32\\rundll32.exe\" "
                                            u"url.dll,FileProtocolHandler "
                                            u"https://vendor.example/thanks"});
  EXPECT_TRUE(Installed());
}

TEST_F(WizardEndTest, FinishStartsTheProgramOpensTheReadmeAndTheWebPage) {
  auto& s = context.settings;
  const Text program = Text(kProgram) + u"\\app.exe";
  const Text readme = Text(kProgram) + u"\\readme.txt";
  sim.processes.AddProgram(program, 0);
  s.OPENPROGRAM = program;
  s.OPENREADME = readme;
  s.OPENURLINSTALL = u"http://vendor.example/";
  s.MSGONSUCCESSEND = u"Thanks for installing.";
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  const auto& finish = view.last();
  EXPECT_TRUE(finish.finish_program.visible && finish.finish_program.checked);
  EXPECT_EQ(finish.finish_program.text, u"Open the Tool 2.0 program when you click OK");
  EXPECT_TRUE(finish.readme.visible && finish.readme.checked);
  EXPECT_EQ(finish.readme.text, u"Open the README file when you click OK");
  EXPECT_FALSE(finish.reboot.visible || finish.restart_label_visible);
  const size_t before = sim.processes.starts().size();

  EXPECT_EQ(Finish(), ExitCode::kSuccess);
  EXPECT_EQ(Messages().back(), u"Thanks for installing.");
  const auto& starts = sim.processes.starts();
  ASSERT_EQ(starts.size(), before + 3);
  EXPECT_EQ(starts[before].start.file, program);
  // The readme and the page are the user's: started with the desktop shell's token.
  EXPECT_NE(starts[before + 1].token, 0u);
  EXPECT_EQ(starts[before + 1].command_line, u"C:\\Windows\\notepad.exe " + readme);
  EXPECT_NE(starts[before + 2].token, 0u);
  EXPECT_EQ(starts[before + 2].command_line,
            u"\"C:\\Windows\\System32\\rundll32.exe\" url.dll,FileProtocolHandler "
            u"http://vendor.example/");
}

TEST_F(WizardEndTest, UncheckedChoicesAndOtherAddressesStartNothing) {
  auto& s = context.settings;
  s.OPENPROGRAM = Text(kProgram) + u"\\app.exe";
  s.OPENPROGRAMCHECKED = false;
  s.OPENURLINSTALL = u"C:\\Windows\\System32\\cmd.exe";
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_FALSE(view.last().finish_program.checked);
  EXPECT_FALSE(view.last().readme.visible);
  const size_t before = sim.processes.starts().size();
  EXPECT_EQ(Finish(), ExitCode::kSuccess);
  EXPECT_EQ(sim.processes.starts().size(), before);
}

TEST_F(WizardEndTest, RestartScreenEndsWith3010) {
  context.settings.REBOOT = 1;
  context.settings.OPENPROGRAM = Text(kProgram) + u"\\app.exe";
  for (bool later : {false, true}) {
    InstallInto(later ? u"D:\\Later" : u"D:\\Now");
    RecordingWizardView pages;
    ui::WizardController wizard(context, &pages);
    wizard.Load();
    EXPECT_EQ(Ends([&] { wizard.OnNext(); }), std::nullopt);
    const auto& finish = pages.last();
    EXPECT_TRUE(finish.restart_label_visible);
    EXPECT_EQ(finish.restart_label,
              u"Your computer must be restarted in order for this program to work correctly. When "
              u"you click OK, your computer will restart. Please save any open documents before "
              u"clicking OK.");
    EXPECT_TRUE(finish.reboot.visible);
    EXPECT_FALSE(finish.reboot.checked);
    EXPECT_EQ(finish.reboot.text, u"Do not restart now - I will restart later");
    EXPECT_FALSE(finish.finish_program.visible || finish.readme.visible);
    wizard.OnCheck(&ui::WizardPage::reboot, later);
    sim.system.restart_requests = 0;
    EXPECT_EQ(Ends([&] { wizard.OnFinish(); }), ExitCode::kRestartNeeded);
    EXPECT_EQ(sim.system.restart_requests, later ? 0 : 1);
    EXPECT_EQ(pages.hidden, later ? 0 : 1);
  }
}

}  // namespace
}  // namespace kvx::testing
