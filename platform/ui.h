// Plain system message boxes and the message loop. The engine's own windows live
// in ui/ and ui/win32.
#pragma once

#include <cstdint>

#include "core/text.h"

namespace kvx::platform {

namespace message_box {
constexpr uint32_t kOk = 0x0, kOkCancel = 0x1, kYesNo = 0x4;
constexpr uint32_t kIconError = 0x10, kIconQuestion = 0x20, kIconWarning = 0x30,
                   kIconInformation = 0x40;
constexpr uint32_t kTaskModal = 0x2000;
constexpr int kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7;
}  // namespace message_box

class Ui {
 public:
  virtual ~Ui() = default;
  // MessageBoxW owned by the engine's active window, if any.
  virtual int MessageBox(text::TextView message, text::TextView caption, uint32_t flags) = 0;
  // MessageBoxIndirectW: owned by the active window, task-modal when there is none.
  virtual int MessageBoxIndirect(text::TextView message, text::TextView caption,
                                 uint32_t flags) = 0;
  // Registers the common-control classes the engine's windows use.
  virtual void InitCommonControls() {}
  // Lets pending window messages run (long operations call it between steps).
  virtual void PumpMessages() = 0;
  // Keeps the system from replacing a window that stops answering by a ghost
  // copy (DisableProcessWindowsGhosting): long steps pump only now and then.
  virtual void DisableWindowGhosting() {}
};

}  // namespace kvx::platform
