// UTF-16 text across the Win32 boundary. On Windows wchar_t is a 16-bit code
// unit, so the engine's text and the wide API share one representation.
#pragma once

#include "platform/win32/windows_api.h"

#include <string>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide characters must be UTF-16 units");

inline const wchar_t* AsWide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* AsWide(char16_t* text) { return reinterpret_cast<wchar_t*>(text); }

inline text::Text FromWide(const wchar_t* text, size_t count) {
  return text::Text(reinterpret_cast<const char16_t*>(text), count);
}
inline text::Text FromWide(const wchar_t* text) {
  return text ? text::Text(reinterpret_cast<const char16_t*>(text)) : text::Text();
}

// A NUL-terminated copy of a text view for one call: WideArg(path) converts
// to const wchar_t* and lives until the end of the full expression.
class WideArg {
 public:
  explicit WideArg(text::TextView text) : text_(text) {}
  operator const wchar_t*() const { return AsWide(text_.c_str()); }
  wchar_t* Mutable() { return AsWide(text_.data()); }

 private:
  text::Text text_;
};

inline platform::WinError LastError() { return static_cast<platform::WinError>(GetLastError()); }
inline platform::WinError ResultOf(BOOL ok) { return ok ? platform::win_error::kSuccess : LastError(); }

// Calls an API of the GetTempPathW kind: it returns the length without the NUL
// when the buffer was large enough, the size needed (with the NUL) otherwise,
// and 0 on failure.
template <typename Call>
text::Text ReadSizedText(Call call, DWORD first_size = MAX_PATH + 1) {
  std::wstring buffer(first_size, L'\0');
  for (;;) {
    DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return FromWide(buffer.data(), length);
    buffer.assign(length + 1, L'\0');
  }
}

}  // namespace kvx::win32
