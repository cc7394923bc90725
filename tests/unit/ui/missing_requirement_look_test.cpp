// The missing-requirement window's type sizes per font class of the language,
// and its white area from Windows 6.0 on.
#include "ui/missing_requirement_look.h"

#include "tests/unit/checks/prerequisite_fixture.h"

namespace kvx::testing {
namespace {

TEST_F(PrerequisiteTest, MissingRequirementLookPerFontClass) {
  struct Case {
    int font_mode;
    int title, line1, lines, actions, cancel;
  };
  const Case cases[] = {{0, 11, 11, 10, 11, 10}, {1, 12, 12, 11, 12, 11}, {2, 12, 12, 12, 12, 12}};
  for (const Case& c : cases) {
    context.language.font_mode = c.font_mode;
    const ui::MissingRequirementLook look = ui::LookOfMissingRequirement(context);
    EXPECT_EQ(look.title.size, c.title) << c.font_mode;
    EXPECT_TRUE(look.title.bold);
    EXPECT_EQ(look.line1.size, c.line1) << c.font_mode;
    EXPECT_TRUE(look.line1.bold);
    EXPECT_EQ(look.lines.size, c.lines) << c.font_mode;
    EXPECT_EQ(look.action_buttons.size, c.actions) << c.font_mode;
    EXPECT_EQ(look.cancel.size, c.cancel) << c.font_mode;
  }
  EXPECT_TRUE(ui::LookOfMissingRequirement(context).white_area);
  context.system.OsMajor = 5;
  EXPECT_FALSE(ui::LookOfMissingRequirement(context).white_area);
}

}  // namespace
}  // namespace kvx::testing
