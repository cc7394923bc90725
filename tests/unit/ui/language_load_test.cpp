/*
 * Tests for LoadLanguage, which picks a language from the requested name or from the simulated
 * user-interface language. It loads the chosen series and font identity into the engine context.
 * When neither font is installed it falls back to English, and it ends the run with an error
 * message when the translation resource cannot be used. The fixture loads the shipped resource and
 * a simulated font table in which some Asian faces answer with their English aliases.
 */
#include <gtest/gtest.h>

#include "platform/sim/sim_fonts.h"
#include "platform/sim/sim_windows.h"
#include "tests/unit/ui/language_test_resource.h"
#include "ui/lang_text.h"
#include "ui/language_load.h"

namespace kvx::ui {
namespace {

using text::Text;

// The helper copies the simulated platform services and points their font service at the test's
// own SimFonts, so installing and uninstalling faces affects LoadLanguage.
platform::Platform WithFonts(sim::SimWindows& sim, sim::SimFonts& fonts) {
  platform::Platform services = sim.platform();
  services.fonts = &fonts;
  return services;
}

class LanguageLoadTest : public ::testing::Test {
 protected:
  LanguageLoadTest() {
    sim.system.rc_data[kTranslationResource] = testing::ShippedTranslationResource();
    // The Asian faces answer with their English aliases, as on Windows.
    fonts.AddAlias(u"微软雅黑", u"Microsoft YaHei");
    fonts.AddAlias(u"微軟正黑體", u"Microsoft JhengHei");
    fonts.AddAlias(u"メイリオ", u"Meiryo");
    fonts.AddAlias(u"맑은 고딕", u"Malgun Gothic");
  }
  // Load sets the simulated UI language before LoadLanguage reads it. An empty request means
  // automatic choice.
  void Load(uint16_t ui_language, std::u16string_view requested = u"") {
    sim.system.ui_language = ui_language;
    LoadLanguage(context, requested);
  }
  // LoadExpectingEnd returns the code carried by SetupEnded. If the load returns normally, it
  // records a failure and returns kSuccess only as a placeholder.
  ExitCode LoadExpectingEnd(std::u16string_view requested = u"") {
    try {
      LoadLanguage(context, requested);
    } catch (const SetupEnded& ended) {
      return ended.code;
    }
    ADD_FAILURE() << "the run went on";
    return ExitCode::kSuccess;
  }

  // Declaration order matters here: sim and fonts must exist before services is built from them,
  // and context is built from services.
  sim::SimWindows sim;
  sim::SimFonts fonts;
  platform::Platform services = WithFonts(sim, fonts);
  EngineContext context{services};
};

TEST_F(LanguageLoadTest, AutomaticChoiceFromTheUserInterfaceLanguage) {
  const struct {
    uint16_t ui_language;
    const char16_t* name;
    bool english;
  } cases[] = {
      {0x0409, u"ENGLISH", true},      {0x0809, u"ENGLISH", true},
      {0x0804, u"CHINESE (SIMPLIFIED)", false},  {0x1004, u"CHINESE (SIMPLIFIED)", false},
      {0x0404, u"CHINESE (TRADITIONAL)", false}, {0x0C04, u"CHINESE (TRADITIONAL)", false},
      {0x0407, u"GERMAN", false},      {0x0807, u"GERMAN", false},
      {0x0416, u"PORTUGUESE", false},  {0x0816, u"PORTUGUESE", false},
      {0x0411, u"JAPANESE", false},    {0x0412, u"KOREAN", false},
      {0x0419, u"RUSSIAN", false},     {0x0C0A, u"SPANISH", false},
      {0x040C, u"FRENCH", false},      {0x0410, u"ITALIAN", false},
      {0x0413, u"DUTCH", false},       {0x0405, u"ENGLISH", true},  // Czech: no translation
  };
  for (const auto& c : cases) {
    Load(c.ui_language);
    EXPECT_EQ(context.language.name, c.name) << std::hex << c.ui_language;
    EXPECT_EQ(context.language.english_in_use, c.english) << std::hex << c.ui_language;
  }
}

TEST_F(LanguageLoadTest, LoadsTheChosenSeriesAndIdentity) {
  // German uses series 6000. Text 103 lies beyond the shipped texts and reads as empty.
  Load(0x0407);
  EXPECT_EQ(context.language.series, 6000);
  EXPECT_EQ(LangText(context, 18), u"Ja");
  EXPECT_EQ(LangText(context, 103), u"");
  EXPECT_EQ(context.language_name, u"GERMAN");
  // Loading again replaces the earlier language completely: Russian brings font mode 1, character
  // set 204 and its own texts.
  Load(0x0419);
  EXPECT_EQ(context.language.font_mode, 1);
  EXPECT_EQ(context.language.char_set, 204);
  EXPECT_EQ(LangText(context, 18), u"Да");
}

TEST_F(LanguageLoadTest, RequestedNameIgnoresCaseAndUnknownNamesChooseAutomatically) {
  const struct {
    const char16_t* requested;
    const char16_t* name;
    bool english;
  } cases[] = {
      {u"german", u"GERMAN", false},  {u"Chinese (Traditional)", u"CHINESE (TRADITIONAL)", false},
      {u"ENGLISH", u"ENGLISH", true}, {u"klingon", u"FRENCH", false},
      {u"auto", u"FRENCH", false},    {u"", u"FRENCH", false},
  };
  for (const auto& c : cases) {
    Load(0x040C, c.requested);
    EXPECT_EQ(context.language.name, c.name) << text::ToUtf8(c.requested);
    EXPECT_EQ(context.language.english_in_use, c.english) << text::ToUtf8(c.requested);
  }
}

TEST_F(LanguageLoadTest, MissingFontsUseTheFallbackOrGiveWayToEnglish) {
  Load(0x0804);
  EXPECT_EQ(context.language.primary_font, u"微软雅黑");
  EXPECT_EQ(context.language.fallback_font, u"宋体");

  // With the primary face uninstalled, the fallback face moves into the primary slot and the
  // language is kept. With both faces gone, LoadLanguage gives way to English and English texts.
  fonts.Uninstall(u"微软雅黑");
  fonts.AddAlias(u"宋体", u"SimSun");
  Load(0x0804);
  EXPECT_EQ(context.language.name, u"CHINESE (SIMPLIFIED)");
  EXPECT_EQ(context.language.primary_font, u"宋体");

  fonts.Uninstall(u"宋体");
  Load(0x0804);
  EXPECT_EQ(context.language.name, u"ENGLISH");
  EXPECT_TRUE(context.language.english_in_use);
  EXPECT_EQ(LangText(context, 18), u"Yes");
}

TEST_F(LanguageLoadTest, UnusableTranslationFilesEndTheRun) {
  const struct {
    std::optional<std::string> file;  // nothing: no resource at all
    const char16_t* message;
  } cases[] = {
      {std::nullopt, u"Error: No languages could be found for use."},
      {"no languages here\n", u"Error: No languages could be found for use. This will end."},
      {"ADDLANGUAGE:ENGLISH;09;;ARIAL;0;1;\n",
       u"Error: A language translation could not be loaded."},
      {"ADDLANGUAGE:ENGLISH;09;;ARIAL;0;1;1000\n[BEGINSERIES:1000]\n1=a\n",
       u"Error: Language support for language: ENGLISH is corrupted. This will end."},
  };
  for (const auto& c : cases) {
    // Messages are cleared before each case so that exactly one new Error box can be checked.
    sim.ui.shown.clear();
    if (c.file) {
      sim.system.rc_data[kTranslationResource] = testing::TranslationResource(*c.file);
    } else {
      sim.system.rc_data.erase(kTranslationResource);
    }
    EXPECT_EQ(LoadExpectingEnd(), ExitCode::kDefinitionUnreadable);
    ASSERT_EQ(sim.ui.shown.size(), 1u);
    EXPECT_EQ(sim.ui.shown[0].message, c.message);
    EXPECT_EQ(sim.ui.shown[0].caption, u"Error");
  }
}

}  // namespace
}  // namespace kvx::ui
