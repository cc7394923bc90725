// Small owners for COM: an interface pointer released at scope end, and the
// apartment of the calling thread, entered and left in balance.
#pragma once

#include "platform/win32/com_library.h"
#include "platform/win32/windows_api.h"

namespace kvx::win32 {

template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface** out() { return &pointer_; }
  // For CoCreateInstance and QueryInterface, which take the untyped form.
  void** out_untyped() { return reinterpret_cast<void**>(&pointer_); }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// Left only when this scope entered it: a thread that already had an
// apartment keeps it.
class ComScope {
 public:
  ComScope() : result_(com::InitializeApartment()) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) com::Uninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

}  // namespace kvx::win32
