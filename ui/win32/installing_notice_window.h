// The "Installing" notice of passive runs as a real window: a caption bar
// without system menu or close box, one bold label sized to its text in the
// language's font as the engine's message box shows it, centred on the work
// area. The install's own message pumping keeps it painted.
#pragma once

#include "platform/win32/windows_api.h"

#include "core/engine_context.h"
#include "ui/installing_notice.h"
#include "ui/win32/control_font.h"

namespace kvx::ui::win32 {

class InstallingNoticeWindow final : public InstallingNoticeView {
 public:
  explicit InstallingNoticeWindow(const EngineContext& context) : context_(context) {}
  ~InstallingNoticeWindow() override { Close(); }
  InstallingNoticeWindow(const InstallingNoticeWindow&) = delete;
  InstallingNoticeWindow& operator=(const InstallingNoticeWindow&) = delete;

  void Show(text::TextView caption, text::TextView text) override;
  void Close() override;

 private:
  void Layout(text::TextView text);

  const EngineContext& context_;
  HWND window_ = nullptr;
  HWND label_ = nullptr;
  FontHandle font_;
};

}  // namespace kvx::ui::win32
