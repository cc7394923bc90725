#include "ui/installing_notice.h"

#include "ui/lang_text.h"

namespace kvx::ui {
namespace {

text::Text WithName(const EngineContext& context, int number) {
  return text::ReplaceAll(LangText(context, number), u"%1", context.settings.NAME);
}

}  // namespace

text::Text InstallingNoticeText(const EngineContext& context) {
  return WithName(context, 20) + u"\r\n" + LangText(context, 21);
}

void ShowInstallingNotice(EngineContext& context) {
  InstallingNoticeView* view = context.installing_notice_window;
  if (!view || context.settings.RunMode != RunMode::kPassive || context.installing_notice_shown) {
    return;
  }
  view->Show(WithName(context, 2), InstallingNoticeText(context));
  context.installing_notice_shown = true;
}

void CloseInstallingNotice(EngineContext& context) {
  if (!context.installing_notice_shown) return;
  context.installing_notice_shown = false;
  if (context.installing_notice_window) context.installing_notice_window->Close();
}

}  // namespace kvx::ui
