#include "ui/notice.h"

#include <algorithm>
#include <optional>

#include "platform/ui.h"
#include "ui/lang_text.h"

namespace kvx::ui {
namespace {

namespace mb = platform::message_box;
// The system box's Yes, No, Cancel buttons and the flag of its second button
// as default (the third is twice this).
constexpr uint32_t kYesNoCancel = 0x3, kDefaultButton2 = 0x100;

// Point sizes as designed; 11 points come out as the 11.25 of 15-pixel
// text on a 96 DPI display.
constexpr int kMessagePoints = 12, kButtonPoints = 11;

NoticeButton Button(const EngineContext& context, int text_number, int result, bool bold = false) {
  return NoticeButton{LangText(context, text_number), result, bold};
}

// cmdBtn1 is the rightmost button: No (or Yes when swapped), then the other.
std::vector<NoticeButton> YesNoButtons(const EngineContext& context, bool swap) {
  NoticeButton yes = Button(context, 18, mb::kResultYes), no = Button(context, 19, mb::kResultNo);
  if (swap) return {yes, no};
  return {no, yes};
}

std::vector<NoticeButton> ButtonsFor(const EngineContext& context, const NoticeRequest& request) {
  switch (request.buttons) {
    case NoticeButtons::kOk:
      return {Button(context, 23, mb::kResultOk, true)};
    case NoticeButtons::kOkCancel:
      return {Button(context, 23, mb::kResultOk, true), Button(context, 11, mb::kResultCancel)};
    case NoticeButtons::kYesNo:
      return YesNoButtons(context, request.swap_yes_no);
    case NoticeButtons::kYesNoCancel: {
      auto buttons = YesNoButtons(context, request.swap_yes_no);
      buttons.push_back(Button(context, 11, mb::kResultCancel));
      return buttons;
    }
  }
  return {};
}

std::optional<size_t> IndexOfResult(const std::vector<NoticeButton>& buttons, int result) {
  const auto found = std::find_if(buttons.begin(), buttons.end(),
                                  [result](const NoticeButton& b) { return b.result == result; });
  if (found == buttons.end()) return std::nullopt;
  return static_cast<size_t>(found - buttons.begin());
}

// The close box and Esc answer Cancel where there is one, else No, else the
// only button.
size_t EscapeIndex(const std::vector<NoticeButton>& buttons) {
  for (int result : {mb::kResultCancel, mb::kResultNo}) {
    if (const auto index = IndexOfResult(buttons, result)) return *index;
  }
  return 0;
}

ControlFont NoticeFont(const EngineContext& context, int points) {
  const LanguageState& language = context.language;
  return ApplyLanguageFont(context, points, 0, false, LanguageFontName(language),
                           language.char_set);
}

}  // namespace

NoticeBox BuildNoticeBox(const EngineContext& context, const NoticeRequest& request) {
  NoticeBox box;
  box.title = request.title.empty() ? LangText(context, 22) : request.title;
  box.message = request.message;
  const bool question = request.buttons == NoticeButtons::kYesNo ||
                        request.buttons == NoticeButtons::kYesNoCancel;
  box.icon = question ? NoticeIcon::kQuestion : NoticeIcon::kInformation;
  box.vista_icons = context.system.OsMajor >= 6;
  box.buttons = ButtonsFor(context, request);
  box.default_index =
      std::clamp<size_t>(static_cast<size_t>(std::max(request.default_button, 1) - 1), 0,
                         box.buttons.size() - 1);
  box.escape_index = EscapeIndex(box.buttons);
  box.not_reboot_visible = request.restart_question;
  if (box.not_reboot_visible) box.not_reboot_text = LangText(context, 41);
  box.message_font = NoticeFont(context, kMessagePoints);
  box.button_font = NoticeFont(context, kButtonPoints);
  return box;
}

uint32_t SystemMessageBoxFlags(const NoticeBox& box) {
  // The system box orders its buttons OK, Cancel or Yes, No, Cancel from the left.
  static constexpr int kSystemOrder[] = {mb::kResultOk, mb::kResultYes, mb::kResultNo,
                                         mb::kResultCancel};
  std::vector<int> shown;
  for (int result : kSystemOrder) {
    if (IndexOfResult(box.buttons, result)) shown.push_back(result);
  }
  const bool has_yes = IndexOfResult(box.buttons, mb::kResultYes).has_value();
  const bool has_cancel = IndexOfResult(box.buttons, mb::kResultCancel).has_value();
  uint32_t flags = has_yes ? (has_cancel ? kYesNoCancel : mb::kYesNo)
                           : (has_cancel ? mb::kOkCancel : mb::kOk);
  flags |= box.icon == NoticeIcon::kQuestion ? mb::kIconQuestion : mb::kIconInformation;
  const int default_result = box.buttons[box.default_index].result;
  const auto position = std::find(shown.begin(), shown.end(), default_result) - shown.begin();
  return flags | static_cast<uint32_t>(position) * kDefaultButton2;
}

}  // namespace kvx::ui
