// A top-level window owned by one C++ object: the object keeps the handle,
// the window procedure hands every message to the object's HandleMessage.
// No window handles live in globals.
#pragma once

#include "platform/win32/windows_api.h"

namespace kvx::ui::win32 {

template <class Derived>
class BaseWindow {
 public:
  BaseWindow() = default;
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;
  ~BaseWindow() { DestroyOwnWindow(); }

  HWND handle() const { return window_; }

 protected:
  static void RegisterClass(const wchar_t* class_name) {
    WNDCLASSEXW klass{};
    klass.cbSize = sizeof klass;
    klass.lpfnWndProc = &BaseWindow::Procedure;
    klass.hInstance = GetModuleHandleW(nullptr);
    klass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    klass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    klass.hIcon = LoadIconW(klass.hInstance, L"APPICO1");
    klass.lpszClassName = class_name;
    RegisterClassExW(&klass);  // a second registration fails harmlessly
  }

  bool CreateOwnWindow(const wchar_t* class_name, DWORD style, DWORD ex_style) {
    RegisterClass(class_name);
    return CreateWindowExW(ex_style, class_name, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, 100,
                           100, nullptr, nullptr, GetModuleHandleW(nullptr), this) != nullptr;
  }

  void DestroyOwnWindow() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<BaseWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
      self = static_cast<BaseWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      self->window_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) return DefWindowProcW(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->window_ = nullptr;
      return DefWindowProcW(window, message, wparam, lparam);
    }
    return static_cast<Derived*>(self)->HandleMessage(message, wparam, lparam);
  }

  HWND window_ = nullptr;
};

}  // namespace kvx::ui::win32
