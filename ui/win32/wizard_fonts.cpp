/*
 * Builds the wizard's six fonts from the look's three font choices (label, title, button) at one
 * DPI. Each choice is first settled against the installed faces. Its size in half points, taken
 * from the choice or from a fallback, is then turned into a pixel height for that DPI. The label
 * choice supplies the label, bold label, link and restart fonts. The button font falls back to the
 * label's size, not to a constant of its own.
 */
#include "ui/win32/wizard_fonts.h"

#include <algorithm>

#include "platform/win32/wide.h"
#include "platform/win32/win32_fonts.h"
#include "ui/language_font.h"

namespace kvx::ui::win32 {
namespace {

// Sizes in half points when the look keeps a control's own size: the title
// is 13.5 pt.
constexpr int kLabelHalfPoints = 18, kTitleHalfPoints = 27, kRestartHalfPoints = 24;

struct HalfPointStyle {
  int half_points;
  bool bold;
  bool underline;
};

HFONT CreateHalfPointFont(const ControlFont& font, HalfPointStyle style, int dpi) {
  LOGFONTW description{};
  // Half points become pixels as half_points * dpi / 144, because a point is 1/72 inch. For
  // example, 18 half points at 96 DPI gives -12. The negative height asks for the character height
  // rather than the cell height.
  description.lfHeight = -MulDiv(style.half_points, dpi, 144);
  description.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
  description.lfUnderline = style.underline ? TRUE : FALSE;
  description.lfCharSet = static_cast<BYTE>(font.char_set);
  description.lfQuality = CLEARTYPE_QUALITY;
  // At most LF_FACESIZE - 1 characters are copied, so the zero-initialised face array always keeps
  // its terminating null.
  const size_t count = std::min<size_t>(font.name.size(), LF_FACESIZE - 1);
  font.name.copy(reinterpret_cast<char16_t*>(description.lfFaceName), count);
  return CreateFontIndirectW(&description);
}

ControlFont Settled(const ControlFont& font) {
  kvx::win32::Win32Fonts fonts;
  // The predicate tells SettleControlFont whether a face can be used: an empty name is rejected,
  // as is any face the installed-font list does not report.
  return SettleControlFont(font, [&fonts](text::TextView face) {
    return !face.empty() && IsFontAvailable(&fonts, face);
  });
}

int HalfPointsOr(const ControlFont& font, int fallback) {
  // A size in whole points is doubled, so 9 pt becomes 18. A zero or negative size keeps the
  // fallback.
  return font.size > 0 ? font.size * 2 : fallback;
}

}  // namespace

WizardFonts MakeWizardFonts(const WizardLook& look, int dpi) {
  const ControlFont label = Settled(look.label_font);
  const ControlFont title = Settled(look.title_font);
  const ControlFont button = Settled(look.button_font);
  // Worked out once, because the button font uses it as its own fallback.
  const int label_half_points = HalfPointsOr(label, kLabelHalfPoints);
  WizardFonts fonts;
  fonts.label = FontHandle(CreateHalfPointFont(label, {label_half_points, label.bold, false}, dpi));
  fonts.label_bold = FontHandle(CreateHalfPointFont(label, {label_half_points, true, false}, dpi));
  fonts.link = FontHandle(CreateHalfPointFont(label, {label_half_points, label.bold, true}, dpi));
  fonts.title = FontHandle(
      CreateHalfPointFont(title, {HalfPointsOr(title, kTitleHalfPoints), title.bold, false}, dpi));
  fonts.button = FontHandle(
      CreateHalfPointFont(button, {HalfPointsOr(button, label_half_points), button.bold, false}, dpi));
  // Restart text always uses 12 pt bold in the label's face, whatever size the look gives the
  // label.
  fonts.restart = FontHandle(CreateHalfPointFont(label, {kRestartHalfPoints, true, false}, dpi));
  return fonts;
}

}  // namespace kvx::ui::win32
