// The engine's own message box (Notice1), the create-folder question and the
// folder chooser, in the current language. Every translated message goes
// through ShowNotice; without a window (host runs, before the windows exist)
// the plain system message box stands in.
#pragma once

#include <optional>

#include "core/engine_context.h"

namespace kvx::ui {

// ButtonsToShow values.
enum class NoticeButtons { kOk = 0, kOkCancel = 1, kYesNoCancel = 3, kYesNo = 4 };

struct NoticeRequest {
  text::Text message;
  text::Text title;  // empty: LangText 22
  NoticeButtons buttons = NoticeButtons::kOk;
  bool swap_yes_no = false;
  int default_button = 1;  // 1, 2 or 3: cmdBtn1 (rightmost) to cmdBtn3
  bool restart_question = false;  // chkNotReboot is shown
};

// ReturnedMsgBoxResult: 1 OK, 2 Cancel, 6 Yes, 7 No.
int ShowNotice(EngineContext& context, const NoticeRequest& request);

// The CreateDir window: true after "Yes".
bool AskCreateFolder(EngineContext& context);

// The folder chooser at start_folder; nullopt when cancelled.
std::optional<text::Text> ChooseFolder(EngineContext& context, text::TextView start_folder);

}  // namespace kvx::ui
