// Until the windows are built, the system message box stands in; a view the
// context already holds answers the folder question and chooses folders.
#include "ui/secondary_windows.h"

#include "ui/lang_text.h"
#include "ui/secondary_views.h"

namespace kvx::ui {

int ShowNotice(EngineContext& context, const NoticeRequest& request) {
  const text::Text title = request.title.empty() ? LangText(context, 22) : request.title;
  return context.platform.ui.MessageBox(request.message, title, platform::message_box::kOk);
}

bool AskCreateFolder(EngineContext& context) {
  if (context.SecondaryWindows) {
    CreateFolderQuestion question;
    question.question = LangText(context, 17);
    question.yes = LangText(context, 18);
    question.no = LangText(context, 19);
    question.vista_icons = context.system.OsMajor >= 6;
    return context.SecondaryWindows->AskCreateFolder(question);
  }
  return context.platform.ui.MessageBox(LangText(context, 17), u"Create Folder?",
                                        platform::message_box::kYesNo) ==
         platform::message_box::kResultYes;
}

std::optional<text::Text> ChooseFolder(EngineContext& context, text::TextView start_folder) {
  if (!context.SecondaryWindows) return std::nullopt;
  return context.SecondaryWindows->ChooseFolder(LangText(context, 15), start_folder);
}

}  // namespace kvx::ui
