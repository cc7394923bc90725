// The progress window of an interactive removal: a caption, one line of text
// and a progress bar, centred on the screen, without a close button (a
// removal cannot stop half-way).
#pragma once

#include "platform/win32/windows_api.h"

#include "platform/ui.h"
#include "uninstaller/progress_view.h"

namespace kvx::uninstaller::win32 {

class ProgressWindow : public ProgressView {
 public:
  explicit ProgressWindow(platform::Ui& ui) : ui_(ui) {}
  ~ProgressWindow() override { Close(); }
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  void Open(text::TextView caption, text::TextView message, size_t steps) override;
  void Advance() override;
  void Close() override;

 private:
  void Layout(text::TextView message);

  platform::Ui& ui_;
  HWND window_ = nullptr;
  HWND text_ = nullptr;
  HWND bar_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace kvx::uninstaller::win32
