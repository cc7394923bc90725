#include "ui/win32/taskbar_progress.h"

#include <algorithm>

namespace kvx::ui::win32 {
namespace {

// Spelled out here: the import library does not carry the shell's GUIDs.
constexpr CLSID kTaskbarList = {
    0x56fdf344, 0xfd6d, 0x11d0, {0x95, 0x8a, 0x00, 0x60, 0x97, 0xc9, 0xa0, 0x90}};
constexpr IID kTaskbarList3 = {
    0xea1afb91, 0x9e28, 0x4b86, {0x90, 0xe9, 0x9e, 0x9f, 0x8a, 0x5e, 0xef, 0xaf}};

}  // namespace

void TaskbarProgress::Show(HWND window, int value) {
  if (!tried_) {
    tried_ = true;
    com_.emplace();
    void* created = nullptr;
    if (SUCCEEDED(kvx::win32::com::CreateInstance(kTaskbarList, kTaskbarList3, &created))) {
      taskbar_ = static_cast<ITaskbarList3*>(created);
      if (FAILED(taskbar_->HrInit())) Release();
    }
  }
  if (!taskbar_ || !window) return;
  taskbar_->SetProgressState(window, TBPF_NORMAL);
  taskbar_->SetProgressValue(window, static_cast<ULONGLONG>(std::clamp(value, 0, 100)), 100);
}

void TaskbarProgress::Clear(HWND window) {
  if (taskbar_ && window) taskbar_->SetProgressState(window, TBPF_NOPROGRESS);
}

void TaskbarProgress::Release() {
  if (taskbar_) taskbar_->Release();
  taskbar_ = nullptr;
  com_.reset();
  tried_ = false;
}

}  // namespace kvx::ui::win32
