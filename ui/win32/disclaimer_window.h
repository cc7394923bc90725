// The Disclaimer window of the patch flow: a centred dark-blue title, the
// text in a label or a read-only scrolling text box, the agree/disagree
// options and Install (enabled only while "agree" is chosen) and Cancel.
#pragma once

#include "ui/disclaimer_view.h"
#include "ui/win32/modal_window.h"

namespace kvx::ui::win32 {

class DisclaimerWindow final : public ModalWindow, public DisclaimerView {
 public:
  DisclaimerChoice Run(const DisclaimerPage& page) override;

 private:
  void CreateControls(const DisclaimerPage& page);
  SIZE Layout(const DisclaimerPage& page);
  void OnCommand(int id, int notification) override;
  void OnClose() override;
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

  FontHandle title_font_, text_font_, option_font_, button_font_;
  HWND title_ = nullptr, text_ = nullptr, agree_ = nullptr, disagree_ = nullptr;
  HWND install_ = nullptr, cancel_ = nullptr;
  DisclaimerChoice choice_ = DisclaimerChoice::kClosed;
};

}  // namespace kvx::ui::win32
