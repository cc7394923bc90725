/*
 * Reads a file's version resource through version.dll functions, which are bound on first use and
 * then kept for the process. ReadVersionBlock copies the whole resource into a byte buffer, and
 * Query looks up one value inside that buffer. GetFileVersion takes the fixed numeric version from
 * the buffer. GetVersionString reads a named string under the first listed translation.
 */
#include "platform/win32/win32_shell.h"

#include "platform/win32/windows_api.h"

#include <cstdio>
#include <vector>

#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

using platform::WinError;
using platform::win_error::kCallNotImplemented;
using platform::win_error::kResourceTypeNotFound;
using platform::win_error::kSuccess;

// version.dll is not a KnownDLL: it is bound from the system folder at run time.
struct VersionApi {
  using SizeCall = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
  using InfoCall = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
  using QueryCall = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
  SizeCall size = SystemProc<SizeCall>(L"version.dll", "GetFileVersionInfoSizeW");
  InfoCall info = SystemProc<InfoCall>(L"version.dll", "GetFileVersionInfoW");
  QueryCall query = SystemProc<QueryCall>(L"version.dll", "VerQueryValueW");
  // ReadVersionBlock checks this before any call, so a partial binding results in
  // kCallNotImplemented.
  bool complete() const { return size && info && query; }
};

const VersionApi& Version() {
  // The function-local static binds all three functions once, on the first call; C++ makes that
  // initialization thread-safe.
  static const VersionApi api;
  return api;
}

WinError ReadVersionBlock(text::TextView path, std::vector<uint8_t>& block) {
  const VersionApi& api = Version();
  if (!api.complete()) return kCallNotImplemented;
  WideArg file(path);
  DWORD ignored = 0;
  // The second argument is ignored by the API. A size of 0 means the file has no version resource
  // or could not be read.
  DWORD size = api.size(file, &ignored);
  if (size == 0) return LastError();
  block.assign(size, 0);
  return ResultOf(api.info(file, 0, size, block.data()));
}

bool Query(const std::vector<uint8_t>& block, const wchar_t* what, void*& data, UINT& length) {
  data = nullptr;
  length = 0;
  // Succeeds only when the value exists and is non-empty. data points into block, so it is valid
  // only while block lives.
  return Version().query(block.data(), what, &data, &length) && data && length > 0;
}

}  // namespace

WinError Win32Shell::GetFileVersion(text::TextView path, platform::FileVersionInfo& info) {
  info = {};
  std::vector<uint8_t> block;
  if (WinError error = ReadVersionBlock(path, block)) return error;
  void* data;
  UINT length;
  // A block without fixed info still returns success, with has_fixed left false.
  if (!Query(block, L"\\", data, length) || length < sizeof(VS_FIXEDFILEINFO)) return kSuccess;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(data);
  // Each DWORD holds two 16-bit parts; for example, dwFileVersionMS 0x00050002 gives major 5 and
  // minor 2.
  info.major = HIWORD(fixed->dwFileVersionMS);
  info.minor = LOWORD(fixed->dwFileVersionMS);
  info.build = HIWORD(fixed->dwFileVersionLS);
  info.revision = LOWORD(fixed->dwFileVersionLS);
  info.has_fixed = true;
  return kSuccess;
}

WinError Win32Shell::GetVersionString(text::TextView path, text::TextView name,
                                      text::Text& value) {
  value.clear();
  std::vector<uint8_t> block;
  if (WinError error = ReadVersionBlock(path, block)) return error;
  void* data;
  UINT length;
  // At least one language and code-page pair (two WORDs, 4 bytes) is needed; only the first pair
  // is used.
  if (!Query(block, L"\\VarFileInfo\\Translation", data, length) || length < 4)
    return kResourceTypeNotFound;
  const auto* translation = static_cast<const WORD*>(data);
  wchar_t prefix[40];
  swprintf(prefix, 40, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
  std::wstring query = prefix;
  query.append(AsWide(name.data()), name.size());
  if (!Query(block, query.c_str(), data, length)) return platform::win_error::kResourceNotFound;
  // length may include the terminating NUL, so the text is cut at the first NUL.
  value = text::CutAtNul(FromWide(static_cast<const wchar_t*>(data), length));
  return kSuccess;
}

}  // namespace kvx::win32
