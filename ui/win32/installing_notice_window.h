// The "Installing" notice of passive runs as a real window: a caption bar
// without system menu or close box, one bold label sized to its text, centred
// on the work area. The install's own message pumping keeps it painted.
#pragma once

#include "platform/win32/windows_api.h"

#include "ui/installing_notice.h"

namespace kvx::ui::win32 {

class InstallingNoticeWindow final : public InstallingNoticeView {
 public:
  InstallingNoticeWindow() = default;
  ~InstallingNoticeWindow() override { Close(); }
  InstallingNoticeWindow(const InstallingNoticeWindow&) = delete;
  InstallingNoticeWindow& operator=(const InstallingNoticeWindow&) = delete;

  void Show(text::TextView caption, text::TextView text) override;
  void Close() override;

 private:
  void Layout(text::TextView text);

  HWND window_ = nullptr;
  HWND label_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace kvx::ui::win32
