// Until the windows are built, the system message box stands in.
#include "ui/secondary_windows.h"

#include "ui/lang_text.h"

namespace kvx::ui {

int ShowNotice(EngineContext& context, const NoticeRequest& request) {
  const text::Text title = request.title.empty() ? LangText(context, 22) : request.title;
  return context.platform.ui.MessageBox(request.message, title, platform::message_box::kOk);
}

bool AskCreateFolder(EngineContext& context) {
  return context.platform.ui.MessageBox(LangText(context, 17), u"Create Folder?",
                                        platform::message_box::kYesNo) ==
         platform::message_box::kResultYes;
}

std::optional<text::Text> ChooseFolder(EngineContext&, text::TextView) { return std::nullopt; }

}  // namespace kvx::ui
