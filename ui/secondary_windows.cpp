#include "ui/secondary_windows.h"

#include "install/restart_windows.h"
#include "ui/lang_text.h"
#include "ui/notice.h"
#include "ui/secondary_views.h"

namespace kvx::ui {
namespace {

// Before a language is loaded there are no captions for the buttons: the
// system's own box, captioned in the system's language, stands in.
bool WindowsAvailable(const EngineContext& context) {
  return context.secondary_windows != nullptr && !context.language.texts.empty();
}

int ShowSystemNotice(EngineContext& context, const NoticeBox& box) {
  const text::Text& title = box.title.empty() ? context.settings.ApplicationTitle : box.title;
  return context.platform.ui.MessageBox(box.message, title, SystemMessageBoxFlags(box));
}

}  // namespace

int ShowNotice(EngineContext& context, const NoticeRequest& request) {
  const NoticeBox box = BuildNoticeBox(context, request);
  if (!WindowsAvailable(context)) return ShowSystemNotice(context, box);
  const NoticeAnswer answer = context.secondary_windows->ShowNotice(box);
  if (box.not_reboot_visible && answer.result == platform::message_box::kResultOk &&
      !answer.not_reboot_checked) {
    install::RestartWindows(context);
  }
  return answer.result;
}

bool AskCreateFolder(EngineContext& context) {
  CreateFolderQuestion question;
  question.question = LangText(context, 17);
  question.yes = LangText(context, 18);
  question.no = LangText(context, 19);
  question.vista_icons = context.system.OsMajor >= 6;
  question.font = ApplyLanguageFont(context, 12, 0, false, LanguageFontName(context.language),
                                    context.language.char_set);
  if (!WindowsAvailable(context)) {
    return context.platform.ui.MessageBox(question.question, question.caption,
                                          platform::message_box::kYesNo |
                                              platform::message_box::kIconQuestion) ==
           platform::message_box::kResultYes;
  }
  return context.secondary_windows->AskCreateFolder(question);
}

std::optional<text::Text> ChooseFolder(EngineContext& context, text::TextView start_folder) {
  if (!context.secondary_windows) return std::nullopt;
  return context.secondary_windows->ChooseFolder(LangText(context, 15), start_folder);
}

}  // namespace kvx::ui
