// The patch flow's licence window: which control shows the text, the
// caption, when the window is shown at all, and how each way out ends.
#include "ui/disclaimer_controller.h"

#include "tests/unit/checks/prerequisite_fixture.h"
#include "tests/unit/ui/language_test_resource.h"
#include "ui/language_load.h"

namespace kvx::testing {
namespace {

using text::Text;
using ui::DisclaimerChoice;

class RecordingDisclaimer : public ui::DisclaimerView {
 public:
  DisclaimerChoice Run(const ui::DisclaimerPage& page) override {
    pages.push_back(page);
    return choice;
  }
  std::vector<ui::DisclaimerPage> pages;
  DisclaimerChoice choice = DisclaimerChoice::kInstall;
};

class DisclaimerTest : public PrerequisiteTest {
 protected:
  DisclaimerTest() {
    sim.system.rc_data[ui::kTranslationResource] = ShippedTranslationResource();
    ui::LoadLanguage(context, u"ENGLISH");
    context.disclaimer_window = &view;
  }
  // The inline text, or the file Licence.txt in the setup folder, of `length`
  // characters (the file's line end counts: it is read back with CR LF).
  void GiveText(size_t length, bool from_file, int16_t disclaimer_type) {
    auto& d = context.items.disclaimer;
    d = {};
    d.DISCLAIMERTYPE = disclaimer_type;
    if (from_file) {
      d.file = u"Licence.txt";
      sim.files.WriteFile(u"C:\\Dist\\Licence.txt", std::string(length - 2, 'x') + "\r\n");
    } else {
      d.text = text::Text(length, u'x');
    }
  }
  ExitCode Show() {
    return EndCode([&] { ui::ShowDisclaimer(context); });
  }
  RecordingDisclaimer view;
};

TEST_F(DisclaimerTest, LabelOrTextBox) {
  struct Case {
    size_t length;
    bool from_file;
    int16_t disclaimer_type;  // -1: not given
    bool in_text_box;
  };
  const Case cases[] = {
      {525, false, -1, false}, {526, false, -1, true},  {600, false, 0, false},
      {600, true, 0, true},    {525, false, 1, true},   {100, false, 2, false},
      {600, false, 2, true},   {525, true, 0, false},   {526, true, 0, true},
      {100, true, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.length << (c.from_file ? " file " : " inline ")
                                    << c.disclaimer_type);
    view.pages.clear();
    GiveText(c.length, c.from_file, c.disclaimer_type);
    EXPECT_EQ(Show(), ExitCode::kSuccess);
    ASSERT_EQ(view.pages.size(), 1u);
    EXPECT_EQ(view.pages[0].text.size(), c.length);
    EXPECT_EQ(view.pages[0].in_text_box, c.in_text_box);
    // The text box has the smaller type of the designed sizes.
    EXPECT_EQ(view.pages[0].text_font.size, c.in_text_box ? 10 : 12);
  }
}

TEST_F(DisclaimerTest, CaptionAndTexts) {
  GiveText(40, false, -1);
  Show();
  context.items.disclaimer.TEXTTYPE = 1;
  Show();
  ASSERT_EQ(view.pages.size(), 2u);
  const ui::DisclaimerPage& licence = view.pages[0];
  EXPECT_EQ(licence.caption, u"Demo License Agreement");
  EXPECT_EQ(view.pages[1].caption, u"Demo Information");
  EXPECT_EQ(licence.agree_text, u"I have read this, understand it, and agree to it");
  EXPECT_EQ(licence.disagree_text, u"I do not agree to this");
  EXPECT_EQ(licence.install_text, u"Start Install");
  EXPECT_EQ(licence.cancel_text, u"Cancel");
  EXPECT_EQ(licence.title_font.size, 16);
  EXPECT_TRUE(licence.title_font.bold);
  EXPECT_EQ(licence.option_font.size, 10);
  EXPECT_EQ(licence.button_font.size, 12);
}

TEST_F(DisclaimerTest, TheFileIsReadLineByLineWithItsEncoding) {
  context.items.disclaimer.file = u"\\Licence.txt";  // no second backslash
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("A\0\r\0\n\0\xFC\0", 8);
  sim.files.WriteFile(u"C:\\Dist\\Licence.txt", utf16);
  EXPECT_EQ(Show(), ExitCode::kSuccess);
  ASSERT_EQ(view.pages.size(), 1u);
  EXPECT_EQ(view.pages[0].text, u"A\r\n\u00FC\r\n");
}

TEST_F(DisclaimerTest, NoWindowWithoutSomethingToShow) {
  context.items.disclaimer.file = u"Missing.txt";
  context.items.disclaimer.text = u"Inline text\r\n";  // a named file wins over it
  EXPECT_EQ(Show(), ExitCode::kSuccess);
  context.items.disclaimer = {};
  EXPECT_EQ(Show(), ExitCode::kSuccess);
  GiveText(100, false, -1);
  context.settings.RunMode = RunMode::kPassive;
  EXPECT_EQ(Show(), ExitCode::kSuccess);
  EXPECT_TRUE(view.pages.empty());
}

TEST_F(DisclaimerTest, UnreadableFileEndsWith26) {
  GiveText(100, true, -1);
  sim.files.LockFile(u"C:\\Dist\\Licence.txt");
  EXPECT_EQ(Show(), ExitCode::kLicenceUnreadable);
  EXPECT_TRUE(view.pages.empty());
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(sim.ui.shown[0].message,
            u"The file: C:\\Dist\\Licence.txt that contains information about the program cannot "
            u"be accessed or is having trouble being read correctly.  You cannot install this "
            u"program.");
}

TEST_F(DisclaimerTest, WaysOut) {
  struct Case {
    DisclaimerChoice choice;
    ExitCode before, after;
    bool log_kept;
  };
  const Case cases[] = {
      {DisclaimerChoice::kInstall, ExitCode::kSuccess, ExitCode::kSuccess, true},
      {DisclaimerChoice::kCancel, ExitCode::kSuccess, ExitCode::kCancelled, false},
      {DisclaimerChoice::kCancel, ExitCode::kComponentMissing, ExitCode::kCancelled, false},
      {DisclaimerChoice::kClosed, ExitCode::kSuccess, ExitCode::kCancelled, true},
      {DisclaimerChoice::kClosed, ExitCode::kComponentMissing, ExitCode::kComponentMissing, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    GiveText(100, false, -1);
    context.log.CreateInstallLog();
    context.settings.ExitCode = c.before;
    view.choice = c.choice;
    EXPECT_EQ(Show(), c.after);
    EXPECT_EQ(sim.files.Exists(u"C:\\Dist\\Install Log-Demo.txt"), c.log_kept);
    context.log.CloseInstallLog();
  }
}

}  // namespace
}  // namespace kvx::testing
