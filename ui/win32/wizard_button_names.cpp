#include "ui/win32/wizard_button_names.h"

namespace kvx::ui::win32 {
namespace {

using C = WizardControl;

text::Text Plain(text::TextView caption) {
  text::Text plain;
  for (char16_t c : caption) {
    if (c != u'&') plain += c;
  }
  const size_t first = plain.find_first_not_of(u' ');
  if (first == text::Text::npos) return text::Text();
  return plain.substr(first, plain.find_last_not_of(u' ') - first + 1);
}

text::Text NameOr(text::TextView caption, text::TextView english) {
  text::Text plain = Plain(caption);
  return plain.empty() ? text::Text(english) : plain;
}

}  // namespace

std::optional<ButtonGlyph> PictureButtonGlyph(WizardControl id) {
  switch (id) {
    case C::cmdGoNext: return ButtonGlyph::kNext;
    case C::cmdGoBack: return ButtonGlyph::kBack;
    case C::cmdGoEnd: return ButtonGlyph::kCancel;
    case C::cmdFinish: return ButtonGlyph::kFinish;
    case C::cmdAbout: return ButtonGlyph::kAbout;
    default: return std::nullopt;
  }
}

text::Text PictureButtonName(const WizardLook& look, WizardControl id) {
  switch (id) {
    case C::cmdGoNext: return NameOr(look.next_text, u"Next");
    case C::cmdGoBack: return NameOr(look.back_text, u"Back");
    case C::cmdGoEnd: return NameOr(look.cancel_text, u"Cancel");
    case C::cmdFinish: return NameOr(look.finish_text, u"OK");
    case C::cmdAbout: return NameOr(look.about_menu_text, u"About");
    default: return text::Text();
  }
}

}  // namespace kvx::ui::win32
