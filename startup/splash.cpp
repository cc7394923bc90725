#include "startup/splash.h"

#include <algorithm>

#include "ui/lang_text.h"

namespace kvx::startup {
namespace {

constexpr int kWelcomeText = 1;
constexpr int kDesignedPoints = 24;
constexpr text::TextView kLineBreak = u"\r\n";

// Longest line length (characters) that still fits at each size.
struct SizeStep {
  size_t longest_line;
  int points;
};
constexpr SizeStep kSizeSteps[] = {{23, 24}, {27, 20}, {31, 18}};
constexpr int kSmallestPoints = 16;

// Both lines are measured: the welcome text and the name with its version.
size_t LongestLine(text::TextView caption) {
  const size_t line_break = caption.find(kLineBreak);
  if (line_break == text::TextView::npos) return caption.size();
  const size_t second = caption.size() - line_break - kLineBreak.size();
  return std::max(line_break, second);
}

// Font classes 0 to 2 name the language's own font for every window.
bool HasLanguageFontClass(int font_mode) { return font_mode >= 0 && font_mode <= 2; }

// Waits in steps of at most one fade tick, letting messages run after each.
void WaitPumping(EngineContext& context, uint32_t milliseconds) {
  while (milliseconds > 0) {
    const uint32_t step = std::min(milliseconds, kFadeTickMilliseconds);
    context.platform.clock.Sleep(step);
    context.platform.ui.PumpMessages();
    milliseconds -= step;
  }
}

}  // namespace

text::Text SplashCaption(const EngineContext& context) {
  const auto& s = context.settings;
  text::Text program = text::Text(kLineBreak) + s.NAME;
  if (s.WELCOMEVERSION) program += s.VERSION;  // the version keeps its leading blank
  return text::ReplaceAll(ui::LangText(context, kWelcomeText), u"%1", program);
}

int SplashFontSize(text::TextView caption) {
  const size_t longest = LongestLine(caption);
  for (const SizeStep& step : kSizeSteps) {
    if (longest <= step.longest_line) return step.points;
  }
  return kSmallestPoints;
}

ui::ControlFont SplashFont(const EngineContext& context, text::TextView caption) {
  const auto& language = context.language;
  ui::ControlFont font{u"Arial", u"", kDesignedPoints, true, 1};
  if (HasLanguageFontClass(language.font_mode)) {
    font = ui::ApplyLanguageFont(context, kDesignedPoints, 0, true,
                                 ui::LanguageFontName(language), language.char_set);
  }
  font.size = SplashFontSize(caption);
  return font;
}

ui::Rgb FadeStep(ui::Rgb color) {
  if (color.red > 110) color.red -= 15;
  if (color.green >= 160) color.green -= 10;
  if (color.blue > 214 && color.red < 238) color.blue += 2;
  return color;
}

bool FadeComplete(ui::Rgb color) {
  return color.red <= 110 && color.green < 160 && color.blue > 236;
}

void RunSplash(EngineContext& context, ui::SplashView& view) {
  const text::Text caption = SplashCaption(context);
  ui::Rgb color = kSplashStartColor;
  view.Show(caption, SplashFont(context, caption), color);
  do {
    WaitPumping(context, kFadeTickMilliseconds);
    color = FadeStep(color);
    view.SetBackColor(color);
  } while (!FadeComplete(color));
  WaitPumping(context, kHandOverDelayMilliseconds);
}

}  // namespace kvx::startup
