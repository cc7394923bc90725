// The splash of interactive runs: when it shows, what it says in which font,
// how its colour fades, and that the second stage follows the pause.
#include "startup/splash.h"

#include "startup_fixture.h"
#include "ui/language_load.h"

namespace kvx::testing {
namespace {

using text::Text;
using ui::Rgb;

// Records what start-up asks of the splash, with the simulated time of each
// colour change.
class RecordingSplash : public ui::SplashView {
 public:
  explicit RecordingSplash(sim::SimClock& clock) : clock_(clock) {}
  void Show(text::TextView caption, const ui::ControlFont& font, Rgb back) override {
    ++shows;
    this->caption = Text(caption);
    this->font = font;
    first_color = back;
  }
  void SetBackColor(Rgb back) override {
    colors.push_back(back);
    slept_at_color.push_back(clock_.slept_total);
  }
  void Close() override { ++closes; }

  int shows = 0, closes = 0;
  Text caption;
  ui::ControlFont font;
  Rgb first_color;
  std::vector<Rgb> colors;
  std::vector<uint64_t> slept_at_color;

 private:
  sim::SimClock& clock_;
};

constexpr char kWelcomeDefinition[] =
    "<PROGRAMINFO>\r\nNAME:Demo App\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n<GUI>\r\n"
    "SHOWWELCOME:1\r\nWELCOMEVERSION:1\r\n</GUI>\r\n<INSTALL>\r\napp.exe<TO><PROGRAMFOLDER>\r\n"
    "</INSTALL>\r\n";

class SplashRun : public StartupTest {
 protected:
  ExitCode RunWithSplash() {
    context.reset();
    context = std::make_unique<EngineContext>(sim.platform());
    context->splash_window = &splash;
    return startup::RunEngine(*context);
  }

  RecordingSplash splash{sim.clock};
};

TEST_F(SplashRun, FadesInElevenTicksToBlueThenPausesBeforeTheSecondStage) {
  EmbedDefinition(kWelcomeDefinition);
  SetArguments(u"");
  EXPECT_EQ(RunWithSplash(), ExitCode::kSuccess);  // no wizard window: the run ends
  ASSERT_EQ(splash.shows, 1);
  EXPECT_EQ(splash.first_color, (Rgb{231, 228, 215}));
  const std::vector<Rgb> expected = {
      {216, 218, 217}, {201, 208, 219}, {186, 198, 221}, {171, 188, 223},
      {156, 178, 225}, {141, 168, 227}, {126, 158, 229}, {111, 158, 231},
      {96, 158, 233},  {96, 158, 235},  {96, 158, 237}};
  EXPECT_EQ(splash.colors, expected);
  const std::vector<uint64_t> tick_times = {100, 200, 300, 400, 500, 600,
                                            700, 800, 900, 1000, 1100};
  EXPECT_EQ(splash.slept_at_color, tick_times);
  EXPECT_EQ(sim.clock.slept_total, 2600u);  // the 1.5-second pause follows the fade
  EXPECT_EQ(context->settings.DefaultInstallFolder, u"C:\\Program Files (x86)\\Demo App 1.0");
  EXPECT_EQ(sim.ui.ghosting_disabled_count, 1);
}

TEST_F(SplashRun, ShowsOnlyInInteractiveRunsThatAskForTheWelcome) {
  const char kNoWelcome[] =
      "<PROGRAMINFO>\r\nNAME:Demo App\r\n</PROGRAMINFO>\r\n<INSTALL>\r\n"
      "app.exe<TO><PROGRAMFOLDER>\r\n</INSTALL>\r\n";
  struct Case {
    const char* definition;
    std::u16string_view arguments;
    int shows;
  } cases[] = {
      {kWelcomeDefinition, u"", 1},
      {kNoWelcome, u"", 0},
      // Each unattended run installs into a folder of its own.
      {kWelcomeDefinition, u"/PASSIVE /D=C:\\Passive", 0},
      {kWelcomeDefinition, u"/VERYSILENT /D=C:\\VerySilent", 0},
  };
  for (const Case& c : cases) {
    splash.shows = 0;
    ForgetInstall(u"Demo App 1.0");
    EmbedDefinition(c.definition);
    SetArguments(c.arguments);
    EXPECT_EQ(RunWithSplash(), ExitCode::kSuccess) << text::ToUtf8(c.arguments);
    EXPECT_EQ(splash.shows, c.shows) << text::ToUtf8(c.arguments);
  }
}

TEST_F(SplashRun, CaptionNamesTheProgramOnItsOwnLineInTheDesignedFont) {
  EmbedDefinition(kWelcomeDefinition);
  SetArguments(u"");
  RunWithSplash();
  EXPECT_EQ(splash.caption, u"Welcome to \r\nDemo App 1.0");
  EXPECT_EQ(splash.font.name, u"ARIAL");
  EXPECT_EQ(splash.font.size, 24);
  EXPECT_TRUE(splash.font.bold);
}

class SplashTexts : public ::testing::Test {
 protected:
  SplashTexts() {
    sim.system.rc_data[ui::kTranslationResource] = ShippedTranslationResource();
    ui::LoadLanguage(context, u"ENGLISH");
    context.settings.NAME = u"Demo App";
    context.settings.VERSION = u" 2.5";
  }
  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

TEST_F(SplashTexts, VersionFollowsTheNameOnlyWhenAsked) {
  EXPECT_EQ(startup::SplashCaption(context), u"Welcome to \r\nDemo App");
  context.settings.WELCOMEVERSION = true;
  EXPECT_EQ(startup::SplashCaption(context), u"Welcome to \r\nDemo App 2.5");
}

TEST_F(SplashTexts, LongerLinesGetSmallerFonts) {
  struct Case {
    std::u16string_view caption;
    int points;
  } cases[] = {
      {u"Welcome to \r\n12345678901234567890123", 24},        // 23 characters
      {u"Welcome to \r\n123456789012345678901234", 20},       // 24
      {u"Welcome to \r\n123456789012345678901234567", 20},    // 27
      {u"Welcome to \r\n1234567890123456789012345678", 18},   // 28
      {u"Welcome to \r\n1234567890123456789012345678901", 18},  // 31
      {u"Welcome to \r\n12345678901234567890123456789012", 16},  // 32
      {u"123456789012345678901234567890\r\nShort", 18},       // a long first line
      {u"No line break at all here", 20},                     // 25
  };
  for (const Case& c : cases) {
    EXPECT_EQ(startup::SplashFontSize(c.caption), c.points) << text::ToUtf8(c.caption);
  }
}

TEST_F(SplashTexts, LanguageFontForTheFirstThreeFontClassesOnly) {
  context.language.primary_font = u"Meiryo";
  context.language.char_set = 128;
  context.language.font_mode = 1;
  ui::ControlFont font = startup::SplashFont(context, u"Welcome to \r\nDemo App");
  EXPECT_EQ(font.name, u"Meiryo");
  EXPECT_EQ(font.char_set, 128);
  EXPECT_TRUE(font.bold);
  EXPECT_EQ(font.size, 24);
  context.language.font_mode = 3;
  font = startup::SplashFont(context, u"Welcome to \r\nDemo App");
  EXPECT_EQ(font.name, u"Arial");
  EXPECT_EQ(font.char_set, 1);
  EXPECT_TRUE(font.bold);
}

}  // namespace
}  // namespace kvx::testing
