// What Notice1 shows: the buttons of each ButtonsToShow value with their
// order, results, default and escape roles, the title, the icon and the
// texts of the chosen language.
#include "ui/notice.h"

#include "tests/unit/checks/prerequisite_fixture.h"
#include "tests/unit/ui/language_test_resource.h"
#include "ui/language_load.h"

namespace kvx::testing {
namespace {

using text::Text;
using ui::NoticeButtons;
using ui::NoticeIcon;
using ui::NoticeRequest;

class NoticeBoxTest : public PrerequisiteTest {
 protected:
  void Load(text::TextView language) {
    sim.system.rc_data[ui::kTranslationResource] = ShippedTranslationResource();
    ui::LoadLanguage(context, language);
  }
  ui::NoticeBox Build(NoticeButtons buttons, bool swap = false, int default_button = 1) {
    NoticeRequest request;
    request.message = u"Message";
    request.buttons = buttons;
    request.swap_yes_no = swap;
    request.default_button = default_button;
    return ui::BuildNoticeBox(context, request);
  }
};

struct ButtonCase {
  NoticeButtons buttons;
  bool swap;
  int default_button;
  std::vector<Text> captions;  // right to left
  std::vector<int> results;
  std::vector<bool> bold;
  size_t default_index, escape_index;
  NoticeIcon icon;
};

TEST_F(NoticeBoxTest, ButtonsOfEachKindFromRightToLeft) {
  Load(u"ENGLISH");
  const ButtonCase cases[] = {
      {NoticeButtons::kOk, false, 1, {u"OK"}, {1}, {true}, 0, 0, NoticeIcon::kInformation},
      {NoticeButtons::kOkCancel, false, 2, {u"OK", u"Cancel"}, {1, 2}, {true, false}, 1, 1,
       NoticeIcon::kInformation},
      {NoticeButtons::kYesNo, false, 1, {u"No", u"Yes"}, {7, 6}, {false, false}, 0, 0,
       NoticeIcon::kQuestion},
      {NoticeButtons::kYesNo, true, 2, {u"Yes", u"No"}, {6, 7}, {false, false}, 1, 1,
       NoticeIcon::kQuestion},
      {NoticeButtons::kYesNoCancel, false, 2, {u"No", u"Yes", u"Cancel"}, {7, 6, 2},
       {false, false, false}, 1, 2, NoticeIcon::kQuestion},
      {NoticeButtons::kYesNoCancel, true, 3, {u"Yes", u"No", u"Cancel"}, {6, 7, 2},
       {false, false, false}, 2, 2, NoticeIcon::kQuestion},
      // A default button the box does not have falls back to the nearest.
      {NoticeButtons::kOk, false, 3, {u"OK"}, {1}, {true}, 0, 0, NoticeIcon::kInformation},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons) * 100 + c.swap * 10 + c.default_button);
    const ui::NoticeBox box = Build(c.buttons, c.swap, c.default_button);
    ASSERT_EQ(box.buttons.size(), c.captions.size());
    for (size_t i = 0; i < c.captions.size(); ++i) {
      EXPECT_EQ(box.buttons[i].caption, c.captions[i]);
      EXPECT_EQ(box.buttons[i].result, c.results[i]);
      EXPECT_EQ(box.buttons[i].bold, c.bold[i]);
    }
    EXPECT_EQ(box.default_index, c.default_index);
    EXPECT_EQ(box.escape_index, c.escape_index);
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_FALSE(box.not_reboot_visible);
  }
}

TEST_F(NoticeBoxTest, EmptyTitleReadsNotice) {
  Load(u"ENGLISH");
  EXPECT_EQ(Build(NoticeButtons::kOk).title, u"Notice");
  NoticeRequest request;
  request.title = u"Demo Setup";
  EXPECT_EQ(ui::BuildNoticeBox(context, request).title, u"Demo Setup");
}

TEST_F(NoticeBoxTest, GermanTexts) {
  Load(u"GERMAN");
  const ui::NoticeBox box = Build(NoticeButtons::kYesNoCancel);
  EXPECT_EQ(box.title, u"Hinweis");
  EXPECT_EQ(box.buttons[0].caption, u"Nein");
  EXPECT_EQ(box.buttons[1].caption, u"Ja");
  EXPECT_EQ(box.buttons[2].caption, u"Abbrechen");
  EXPECT_EQ(Build(NoticeButtons::kOk).buttons[0].caption, u"OK");
  NoticeRequest restart;
  restart.restart_question = true;
  const ui::NoticeBox question = ui::BuildNoticeBox(context, restart);
  EXPECT_TRUE(question.not_reboot_visible);
  EXPECT_EQ(question.not_reboot_text, u"Jetzt nicht neu starten - ich starte später neu");
}

TEST_F(NoticeBoxTest, IconsOfTheWindowsVersion) {
  Load(u"ENGLISH");
  const std::pair<uint32_t, bool> cases[] = {{5, false}, {6, true}, {10, true}};
  for (const auto& [major, vista] : cases) {
    context.system.OsMajor = major;
    EXPECT_EQ(Build(NoticeButtons::kOk).vista_icons, vista) << major;
  }
}

TEST_F(NoticeBoxTest, FontsOfTheLanguage) {
  Load(u"ENGLISH");
  const ui::NoticeBox box = Build(NoticeButtons::kOk);
  EXPECT_EQ(box.message_font.name, u"ARIAL");
  EXPECT_EQ(box.message_font.size, 12);
  EXPECT_EQ(box.button_font.name, u"ARIAL");
  EXPECT_EQ(box.button_font.size, 11);
}

}  // namespace
}  // namespace kvx::testing
