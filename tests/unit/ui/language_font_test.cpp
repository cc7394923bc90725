/*
 * Tests for the font helpers that a language uses. IsFontAvailable asks the simulated font service
 * whether a face exists. ApplyLanguageFont picks the control font from the Windows version, the
 * theme, boldness and the language's face. SettleControlFont steps down to a face the system
 * accepts. The two text helpers escape ampersands and give button offsets per language.
 */
#include <gtest/gtest.h>

#include "platform/sim/sim_fonts.h"
#include "platform/sim/sim_windows.h"
#include "ui/lang_text.h"
#include "ui/language_font.h"

namespace kvx::ui {
namespace {

using text::Text;

TEST(LanguageFontTest, FontIsAvailableWhenTheSystemAnswersWithItOrItsAlias) {
  sim::SimFonts fonts;
  // Each alias pairs a requested face with the name the simulated system answers with.
  fonts.AddAlias(u"宋体", u"SimSun");         // localized name and its alias
  fonts.AddAlias(u"ＭＳ ゴシック", u"Arial");  // a substitute, not an alias
  fonts.AddAlias(u"Verdana Pro", u"Tahoma");  // another face of the same alphabet
  const struct {
    const char16_t* face;
    bool available;
  } cases[] = {
      {u"ARIAL", true},  {u"segoe ui", true},     {u"宋体", true},   {u"ＭＳ ゴシック", false},
      {u"Verdana Pro", false}, {u"Missing Font", false}, {u"不存在", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFontAvailable(&fonts, c.face), c.available) << text::ToUtf8(c.face);
  }
  // With no font service at all, any face is taken as available.
  EXPECT_TRUE(IsFontAvailable(nullptr, u"Anything"));
}

class ControlFontTest : public ::testing::Test {
 protected:
  // The helper sets the simulated Windows version and theme, then asks for default size 9, no
  // language size (0) and character set 1.
  ControlFont Apply(uint32_t major, uint32_t minor, bool themed, bool bold, std::u16string_view face) {
    context.system.OsMajor = major;
    context.system.OsMinor = minor;
    context.settings.ThemeActive = themed;
    return ApplyLanguageFont(context, 9, 0, bold, face, 1);
  }
  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

TEST_F(ControlFontTest, SystemFontFollowsTheWindowsVersion) {
  const struct {
    uint32_t major, minor;
    bool themed, bold;
    const char16_t* face;
    const char16_t* name;
    const char16_t* fallback;
  } cases[] = {
      {5, 1, true, false, u"", u"ARIAL", u"TAHOMA"},
      {6, 1, false, false, u"SEGOE UI", u"ARIAL", u"TAHOMA"},
      {6, 0, true, true, u"", u"Segoe UI", u"ARIAL"},
      {6, 1, true, false, u"Segoe UI", u"Segoe UI", u"ARIAL"},
      {10, 0, true, true, u"", u"Segoe UI Semibold", u"Segoe UI"},
  };
  for (const auto& c : cases) {
    const ControlFont font = Apply(c.major, c.minor, c.themed, c.bold, c.face);
    EXPECT_EQ(font.name, c.name) << c.major << "." << c.minor;
    EXPECT_EQ(font.fallback, c.fallback) << c.major << "." << c.minor;
  }
}

TEST_F(ControlFontTest, LanguageFontKeepsSizeAndCharacterSet) {
  context.language.fallback_font = u"宋体";
  // A non-zero language size (12) replaces the default 9, and a zero size keeps 9. The fallback
  // comes from the loaded language, and it becomes ARIAL once that fallback is cleared.
  ControlFont font = ApplyLanguageFont(context, 9, 12, true, u"微软雅黑", 134);
  EXPECT_EQ(font.name, u"微软雅黑");
  EXPECT_EQ(font.fallback, u"宋体");
  EXPECT_EQ(font.size, 12);
  EXPECT_TRUE(font.bold);
  EXPECT_EQ(font.char_set, 134);
  EXPECT_EQ(ApplyLanguageFont(context, 9, 0, false, u"ARIAL", 1).size, 9);
  context.language.fallback_font.clear();
  EXPECT_EQ(ApplyLanguageFont(context, 9, 0, false, u"Tahoma", 1).fallback, u"ARIAL");
}

TEST_F(ControlFontTest, SettlingFallsBackUpToArial) {
  const ControlFont semibold{u"Segoe UI Semibold", u"Segoe UI", 9, true, 1};
  // accepts_only builds a test predicate that accepts exactly one face name.
  const auto accepts_only = [](std::u16string_view face) {
    return [face](text::TextView asked) { return asked == face; };
  };
  // When the Semibold face is accepted, bold is dropped. When only Segoe UI is accepted, it is
  // used with bold kept. When nothing is accepted, the font ends at ARIAL.
  const ControlFont kept = SettleControlFont(semibold, accepts_only(u"Segoe UI Semibold"));
  EXPECT_EQ(kept.name, u"Segoe UI Semibold");
  EXPECT_FALSE(kept.bold);
  const ControlFont fallback = SettleControlFont(semibold, accepts_only(u"Segoe UI"));
  EXPECT_EQ(fallback.name, u"Segoe UI");
  EXPECT_TRUE(fallback.bold);
  EXPECT_EQ(SettleControlFont(semibold, accepts_only(u"none")).name, u"ARIAL");
}

TEST(LanguageTextTest, EscapeAmpersandsDoublesEveryOne) {
  EXPECT_EQ(EscapeAmpersands(u"Download & Install"), u"Download && Install");
  // Every ampersand is doubled, existing pairs included, so "a&&b&" becomes "a&&&&b&&".
  EXPECT_EQ(EscapeAmpersands(u"a&&b&"), u"a&&&&b&&");
  EXPECT_EQ(EscapeAmpersands(u"none"), u"none");
}

TEST(LanguageTextTest, ButtonOffsetsGrowWithTheLanguage) {
  // English gets no offset. GERMAN gives 600 twips for argument 1 and 900 for argument 3, and the
  // name is matched without case.
  EXPECT_EQ(ButtonOffsetTwips(u"ENGLISH", 1), 0);
  EXPECT_EQ(ButtonOffsetTwips(u"GERMAN", 1), 600);
  EXPECT_EQ(ButtonOffsetTwips(u"german", 3), 900);
}

}  // namespace
}  // namespace kvx::ui
