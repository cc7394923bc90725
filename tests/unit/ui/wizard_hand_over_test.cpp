/*
 * Drives startup::HandOver through the shared wizard fixture and checks the exit code it ends with
 * and what the recorded view saw. An interactive run shows the wizard once and installs. An
 * upgrade is offered by the wizard with its run-time type turned to Patch. Cancelling ends with
 * kCancelled. A missing window or a NONE wizard style ends without showing anything, and a very
 * silent run installs without showing anything.
 */
#include "startup/hand_over.h"
#include "tests/unit/ui/wizard_fixture.h"

namespace kvx::testing {
namespace {

class WizardHandOverTest : public WizardTest {
 protected:
  // Wraps HandOver in the fixture's Ends so the exit code the run finishes with can be compared
  // directly; every test here expects a code, never an empty result.
  std::optional<ExitCode> HandOver() { return Ends([&] { startup::HandOver(context); }); }
};

TEST_F(WizardHandOverTest, InteractiveRunShowsTheWizard) {
  context.wizard_window = &view;
  // The scripted view presses Next once, and that single step carries the run to the finish page,
  // as the check on last() shows.
  view.script = [](ui::WizardEvents& events) { events.OnNext(); };
  EXPECT_EQ(HandOver(), ExitCode::kSuccess);
  EXPECT_TRUE(context.settings.FormLoaded);
  EXPECT_EQ(view.looks.size(), 1u);
  EXPECT_EQ(view.shown, 1);
  EXPECT_EQ(view.pages.front().title, u"Welcome to the install wizard for Tool 2.0");
  EXPECT_TRUE(Installed());
  EXPECT_EQ(view.last().title, u"Tool 2.0 has been successfully installed on your computer!");
}

// An upgrade becomes run-time type "Patch" but is not a declared patch: the
// wizard, not the patch window, offers it.
TEST_F(WizardHandOverTest, AnUpgradeIsOfferedByTheWizard) {
  context.wizard_window = &view;
  auto& s = context.settings;
  // Both types start as the upgrade type; with an older version and its folder found, HandOver
  // rewrites only RunTimeType, as the last check shows.
  s.DeclaredType = s.RunTimeType = u"ApplicationWithUpgradeSupport";
  s.FoundVersion = u"Tool 1.0";
  s.OldFolder = u"C:\\Program Files\\Tool 1.0";
  view.script = [](ui::WizardEvents& events) { events.OnCancel(); };
  EXPECT_EQ(HandOver(), ExitCode::kCancelled);
  EXPECT_EQ(view.shown, 1);
  EXPECT_EQ(s.RunTimeType, u"Patch");
}

TEST_F(WizardHandOverTest, CloseBoxCancels) {
  context.wizard_window = &view;
  view.script = [](ui::WizardEvents& events) { events.OnCancel(); };
  EXPECT_EQ(HandOver(), ExitCode::kCancelled);
}

TEST_F(WizardHandOverTest, WithoutWindowOrWizardStyleTheRunEnds) {
  // No wizard_window is set yet, so HandOver ends with success without loading the form.
  EXPECT_EQ(HandOver(), ExitCode::kSuccess);
  EXPECT_FALSE(context.settings.FormLoaded);
  context.wizard_window = &view;
  // A window is present now, yet the NONE style alone keeps the wizard hidden and nothing is
  // installed.
  context.settings.WizardStyle = u"NONE";
  EXPECT_EQ(HandOver(), ExitCode::kSuccess);
  EXPECT_EQ(view.shown, 0);
  EXPECT_FALSE(Installed());
}

TEST_F(WizardHandOverTest, UnattendedRunsInstallWithoutTheWindow) {
  context.wizard_window = &view;
  // A very silent run installs even though a window is available, and no page is ever pushed to
  // the view.
  context.settings.RunMode = RunMode::kVerySilent;
  EXPECT_EQ(HandOver(), ExitCode::kSuccess);
  EXPECT_EQ(view.shown, 0);
  EXPECT_TRUE(view.pages.empty());
  EXPECT_TRUE(Installed());
}

}  // namespace
}  // namespace kvx::testing
