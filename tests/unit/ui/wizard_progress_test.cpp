/*
 * Checks how the wizard controller picks and drives its progress bar. The modern style steps by 5
 * and holds at 100, and the classic style steps by 10 and bounces between 0 and 100. The style is
 * chosen from the OS major version, the theme flag and two settings. The hidden keys are checked
 * too: 12 keeps the log and shows it at close, and 11 sets ForceRestorePoint with a message chosen
 * by OS version. RecordingWizardView logs every value sent to the bar in its progress vector.
 */
#include "tests/unit/ui/wizard_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;
using ui::WizardProgressStyle;

class WizardProgressTest : public WizardTest {};

TEST_F(WizardProgressTest, ModernBarAdvancesByFiveUpTo100) {
  // Load comes before the OS and theme are set, yet the bar turns out modern, so the style is
  // settled when installing starts rather than at Load.
  controller.Load();
  context.system.OsMajor = 10;
  context.settings.ThemeActive = true;
  std::vector<ui::WizardPage> installing;
  EXPECT_EQ(Next(), std::nullopt);
  for (const auto& page : view.pages) {
    // Only pages with a visible bar are kept, and the first of them shows the style the installing
    // screen got.
    if (page.progress != WizardProgressStyle::kNone) installing.push_back(page);
  }
  ASSERT_FALSE(installing.empty());
  EXPECT_EQ(installing.front().progress, WizardProgressStyle::kModern);
  EXPECT_FALSE(view.progress.empty());
  EXPECT_EQ(view.progress.front(), 0);
  // The first value is the 0 from the reset and the next is one step of 5.
  EXPECT_EQ(view.progress[1], 5);
  EXPECT_EQ(view.last().progress, WizardProgressStyle::kNone);  // hidden on the finish screen
  // When the run has finished, the controller's own value is back at 0.
  EXPECT_EQ(controller.progress_value(), 0);

  // The arithmetic on its own: 21 steps from 0 stop at 100.
  auto& wizard = controller;
  // The log is cleared after the reset so index 0 holds the first step. Step n gives min(5*n,
  // 100), so index 19 (step 20) is 100 and index 20 (step 21, 105) is held at 100.
  wizard.ResetProgBar();
  view.progress.clear();
  for (int i = 0; i < 21; ++i) wizard.UpdateProgBar();
  EXPECT_EQ(view.progress[0], 5);
  EXPECT_EQ(view.progress[19], 100);
  EXPECT_EQ(view.progress[20], 100);
}

TEST_F(WizardProgressTest, ClassicBarGoesBackAndForth) {
  // With OS major 5 the classic bar is used, whose step is 10, as the second logged value shows.
  context.system.OsMajor = 5;
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  ASSERT_GE(view.progress.size(), 3u);
  EXPECT_EQ(view.progress[0], 0);
  EXPECT_EQ(view.progress[1], 10);
  controller.ResetProgBar();
  view.progress.clear();
  // The 22 steps trace the bounce: ten steps rise to 100, ten more fall to 0, and the last two
  // rise again to 10 and 20.
  for (int i = 0; i < 22; ++i) controller.UpdateProgBar();
  const std::vector<int> expected = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 90,
                                     80, 70, 60, 50, 40, 30, 20, 10, 0,   10, 20};
  EXPECT_EQ(view.progress, expected);
}

TEST_F(WizardProgressTest, ProgressStyleByWindowsAndSettings) {
  struct Case {
    uint32_t os_major;
    bool theme, force_old, show;
    WizardProgressStyle style;
  };
  // Each row reads OS major, theme active, force old bar, show bar and expected style. Modern
  // needs major 6 or above with the theme on and no force. Major 5, theme off or the force flag
  // gives classic, and SHOWPROGRESSBAR off gives kNone even where modern would apply.
  const Case cases[] = {
      {6, true, false, true, WizardProgressStyle::kModern},
      {6, false, false, true, WizardProgressStyle::kClassic},
      {5, true, false, true, WizardProgressStyle::kClassic},
      {10, true, true, true, WizardProgressStyle::kClassic},
      {10, true, false, false, WizardProgressStyle::kNone},
  };
  int run = 0;
  for (const auto& c : cases) {
    // Each case installs into its own folder, D:\Tool1 to D:\Tool5, so one case's install does not
    // run into another's.
    InstallInto(u"D:\\Tool" + text::FromInt(++run));
    auto& s = context.settings;
    context.system.OsMajor = c.os_major;
    s.ThemeActive = c.theme;
    s.FORCEOLDPROGRESSBAR = c.force_old;
    s.SHOWPROGRESSBAR = c.show;
    // A fresh view and controller per case keep the pages and progress values to this case alone.
    RecordingWizardView pages;
    ui::WizardController wizard(context, &pages);
    wizard.Load();
    EXPECT_EQ(Ends([&] { wizard.OnNext(); }), std::nullopt);
    WizardProgressStyle shown = WizardProgressStyle::kNone;
    for (const auto& page : pages.pages) {
      // Only a busy installing page counts; the first one found decides the style.
      if (page.screen == ui::WizardScreen::kInstalling && page.busy) {
        shown = page.progress;
        break;
      }
    }
    EXPECT_EQ(shown, c.style) << c.os_major << c.theme << c.force_old << c.show;
    // When the style is kNone, no value is ever sent to the bar.
    EXPECT_EQ(pages.progress.empty(), c.style == WizardProgressStyle::kNone);
  }
}

TEST_F(WizardProgressTest, AltF12KeepsAndShowsTheLog) {
  controller.Load();
  // Hidden key 12 sets both log flags and shows exactly one information box.
  controller.OnHiddenKey(12);
  EXPECT_TRUE(context.log.keep_log);
  EXPECT_TRUE(context.log.show_at_close);
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(sim.ui.shown[0].caption, u"Information");
  EXPECT_EQ(sim.ui.shown[0].message,
            u"The installation log file will be preserved and will be opened when the installer "
            u"closes. Upon a seemingly successful install, it will be located in the folder you "
            u"choose to install to as filename KVXLastInstallLog.txt. If install fails, you will "
            u"find the log in either the temp folder, the folder where Setup.exe is located, or "
            u"the program folder, named as Install Log-Tool.txt.");
}

TEST_F(WizardProgressTest, AltF11AsksForARestorePointWhereWindowsHasThem) {
  struct Case {
    uint32_t major, minor;
    bool forced;
    const char16_t* message;
  };
  const Case cases[] = {
      {10, 0, true,
       u"An attempt will be made to create a System Restore point prior to install, but note "
       u"that it may not be created if one was previously created within the last 24 hours. "
       u"This is 'by design' functionality of Windows 8 and greater OS's."},
      {6, 2, true,
       u"An attempt will be made to create a System Restore point prior to install, but note "
       u"that it may not be created if one was previously created within the last 24 hours. "
       u"This is 'by design' functionality of Windows 8 and greater OS's."},
      {6, 1, true, u"An attempt will be made to create a System Restore point prior to install."},
      {5, 1, true, u"An attempt will be made to create a System Restore point prior to install."},
      {5, 0, false, u"Your version of Windows does not support System Restore."},
  };
  controller.Load();
  for (const auto& c : cases) {
    context.system.OsMajor = c.major;
    context.system.OsMinor = c.minor;
    // ForceRestorePoint starts as the opposite of the expected value, so each case shows the key
    // set it rather than it being left over; on 5.0 the key clears it.
    context.settings.ForceRestorePoint = !c.forced;
    controller.OnHiddenKey(11);
    EXPECT_EQ(context.settings.ForceRestorePoint, c.forced) << c.major << "." << c.minor;
    // The message goes by version: 6.2 and 10.0 add the 24-hour note, 5.1 and 6.1 get the short
    // text, and 5.0 is told restore points are unsupported.
    EXPECT_EQ(sim.ui.shown.back().message, c.message);
    EXPECT_EQ(sim.ui.shown.back().caption, u"Information");
  }
}

}  // namespace
}  // namespace kvx::testing
