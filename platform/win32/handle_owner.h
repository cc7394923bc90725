// Closes a kernel handle when it goes out of scope.
#pragma once

#include "platform/win32/windows_api.h"

namespace kvx::win32 {

class HandleOwner {
 public:
  explicit HandleOwner(HANDLE handle = nullptr) : handle_(handle) {}
  ~HandleOwner() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HandleOwner(const HandleOwner&) = delete;
  HandleOwner& operator=(const HandleOwner&) = delete;
  HANDLE* out() { return &handle_; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace kvx::win32
