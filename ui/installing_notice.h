// The small "Installing" notice of passive runs: no wizard is shown, so this
// window tells the user that an installation is under way. It cannot be
// closed by the user; the install closes it when it ends, and before any
// message that ends the run.
#pragma once

#include "core/engine_context.h"

namespace kvx::ui {

// The window the notice controller drives; ui/win32 implements it.
class InstallingNoticeView {
 public:
  virtual ~InstallingNoticeView() = default;
  // Shows the window with its caption and (bold) text, painted at once.
  virtual void Show(text::TextView caption, text::TextView text) = 0;
  virtual void Close() = 0;
};

// LangText 20 (with the program's name) + line break + LangText 21.
text::Text InstallingNoticeText(const EngineContext& context);

// Shows the notice in passive runs that have the window; nothing otherwise.
void ShowInstallingNotice(EngineContext& context);

// Closes the notice when it is shown; safe to call at any time.
void CloseInstallingNotice(EngineContext& context);

}  // namespace kvx::ui
