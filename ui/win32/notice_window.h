// Notice1, the engine's own message box: a 48 x 48 icon, the message (the
// window grows with it instead of cutting it), up to three buttons from right
// to left and the restart check box. The create-folder question uses it too.
#pragma once

#include <vector>

#include "ui/secondary_views.h"
#include "ui/win32/modal_window.h"
#include "ui/win32/picture_loader.h"

namespace kvx::ui::win32 {

class NoticeWindow final : public ModalWindow {
 public:
  NoticeAnswer Run(const NoticeBox& box);

 private:
  void CreateControls();
  SIZE Layout();
  int ButtonWidth(size_t index) const;
  SIZE MeasureMessage(int width) const;
  void OnCommand(int id, int notification) override;
  void OnPaint(HDC dc) override;
  void Answer(size_t button);

  const NoticeBox* box_ = nullptr;
  Picture icon_;
  RECT icon_box_{};
  FontHandle message_font_, button_font_, bold_button_font_;
  HWND message_ = nullptr, not_reboot_ = nullptr;
  std::vector<HWND> buttons_;
  NoticeAnswer answer_;
};

}  // namespace kvx::ui::win32
