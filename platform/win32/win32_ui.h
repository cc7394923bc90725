// System message boxes and the message loop.
#pragma once

#include "platform/ui.h"

namespace kvx::win32 {

class Win32Ui final : public platform::Ui {
 public:
  int MessageBox(text::TextView message, text::TextView caption, uint32_t flags) override;
  int MessageBoxIndirect(text::TextView message, text::TextView caption, uint32_t flags) override;
  void InitCommonControls() override;
  void PumpMessages() override;
  void DisableWindowGhosting() override;
};

}  // namespace kvx::win32
