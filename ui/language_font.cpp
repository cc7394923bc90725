/*
 * Decides, before any window exists, which font face each control uses for the current language.
 * ApplyLanguageFont picks a face and fallback from the requested face, the Windows version and the
 * theme state; SettleControlFont then tries them against a control's accept test. IsFontAvailable
 * interprets which face the platform font service would select.
 */
#include "ui/language_font.h"

#include <algorithm>
#include <iterator>

namespace kvx::ui {
namespace {

using text::Text;
using text::TextView;

constexpr TextView kSegoeUi = u"Segoe UI";
constexpr TextView kSegoeUiSemibold = u"Segoe UI Semibold";
constexpr TextView kArial = u"ARIAL";

// Faces the mapper hands out as substitutes: an answer naming one of them
// means the requested font is missing, whatever the alphabets.
constexpr TextView kSubstituteFaces[] = {u"ARIAL",    u"SEGOE UI", u"SEGOE UI SEMIBOLD",
                                         u"TAHOMA",   u"VERDANA",  u"MS SANS SERIF"};

bool HasNonAscii(TextView s) {
  return std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0x7F; });
}

bool IsSubstituteFace(TextView face) {
  return std::any_of(std::begin(kSubstituteFaces), std::end(kSubstituteFaces),
                     [&](TextView known) { return text::EqualsNoCase(face, known); });
}

struct FacePair {
  TextView name, fallback;
};

FacePair SystemUiFace(const EngineContext& context, bool bold) {
  const auto& system = context.system;
  // Before major version 6, or without an active theme, ARIAL with TAHOMA; version 6.0 gets Segoe
  // UI with ARIAL; later versions use the semibold face for bold text.
  if (system.OsMajor < 6 || !context.settings.ThemeActive) return {kArial, u"TAHOMA"};
  if (system.OsMajor == 6 && system.OsMinor == 0) return {kSegoeUi, kArial};
  return bold ? FacePair{kSegoeUiSemibold, kSegoeUi} : FacePair{kSegoeUi, kArial};
}

}  // namespace

bool IsFontAvailable(platform::Fonts* fonts, TextView face) {
  if (!fonts) return true;
  const Text answered = fonts->SelectedFace(face);
  if (answered.empty()) return false;
  if (text::EqualsNoCase(answered, face)) return true;
  // A different answer counts only as a localized alias, where exactly one of the two names is
  // non-ASCII, e.g. a face requested in native script and answered with its Latin name.
  if (HasNonAscii(face) == HasNonAscii(answered)) return false;
  // If either name is among the mapper's substitute faces, the system has swapped in a default
  // rather than an alias.
  return !IsSubstituteFace(face) && !IsSubstituteFace(answered);
}

Text LanguageFontName(const LanguageState& language) {
  return language.primary_font.empty() ? Text(kArial) : language.primary_font;
}

ControlFont ApplyLanguageFont(const EngineContext& context, int control_size, int size,
                              bool bold, TextView face, int char_set) {
  ControlFont font;
  // Size 0 keeps the control's own size: size 0 with control_size 9 gives 9.
  font.size = size != 0 ? size : control_size;
  font.bold = bold;
  font.char_set = char_set;
  if (face.empty() || text::EqualsNoCase(face, kSegoeUi)) {
    const FacePair system_face = SystemUiFace(context, bold);
    font.name = system_face.name;
    font.fallback = system_face.fallback;
  } else {
    font.name = face;
    const Text& language_fallback = context.language.fallback_font;
    font.fallback = language_fallback.empty() ? Text(kArial) : language_fallback;
  }
  return font;
}

ControlFont SettleControlFont(ControlFont font,
                              const std::function<bool(TextView face)>& accepts) {
  if (accepts(font.name)) {
    // The semibold face carries its own weight; bold on top would thicken it.
    if (text::EqualsNoCase(font.name, kSegoeUiSemibold)) font.bold = false;
    return font;
  }
  font.name = font.fallback;
  // When the fallback is refused as well and it is Segoe UI, ARIAL is used; any other refused
  // fallback stays as the name.
  if (!accepts(font.name) && text::EqualsNoCase(font.name, kSegoeUi)) font.name = kArial;
  return font;
}

int ButtonOffsetTwips(TextView language_name, int scale_mode) {
  struct Offset {
    TextView name;
    int twips;
  };
  static constexpr Offset kOffsets[] = {
      {u"DUTCH", 400},  {u"FRENCH", 600},  {u"GERMAN", 600},     {u"ITALIAN", 400},
      {u"PORTUGUESE", 600}, {u"RUSSIAN", 800}, {u"SPANISH", 600},
      {u"CHINESE (SIMPLIFIED)", 200}, {u"CHINESE (TRADITIONAL)", 200},
      {u"JAPANESE", 200}, {u"KOREAN", 200}};
  for (const Offset& offset : kOffsets) {
    if (text::EqualsNoCase(language_name, offset.name)) {
      // Scale mode 3 enlarges the offset by half, so GERMAN's 600 becomes 900; unlisted names get
      // 0.
      return scale_mode == 3 ? offset.twips * 3 / 2 : offset.twips;
    }
  }
  return 0;
}

}  // namespace kvx::ui
