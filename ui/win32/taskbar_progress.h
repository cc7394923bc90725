// The window's taskbar button as a progress indicator (Windows 7 and later),
// reached through the shell's taskbar object. Without it nothing is shown.
#pragma once

#include "platform/win32/windows_api.h"

#include <shobjidl.h>

#include <optional>

#include "platform/win32/com_owner.h"

namespace kvx::ui::win32 {

class TaskbarProgress {
 public:
  TaskbarProgress() = default;
  ~TaskbarProgress() { Release(); }
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  // Value 0 to 100; the first call reaches for the taskbar object.
  void Show(HWND window, int value);
  void Clear(HWND window);
  void Release();

 private:
  std::optional<kvx::win32::ComScope> com_;
  ITaskbarList3* taskbar_ = nullptr;
  bool tried_ = false;
};

}  // namespace kvx::ui::win32
