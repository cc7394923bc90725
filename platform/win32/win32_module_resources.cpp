// Resources of other program files.
#include "platform/win32/windows_api.h"

#include "platform/win32/wide.h"
#include "platform/win32/win32_system.h"

namespace kvx::win32 {

WinError Win32System::LoadModuleResource(TextView module_path, int type, int id,
                                         std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Mapped as an image resource only: the program's code, and a DLL's entry
  // point, never run.
  const WideArg path(module_path);
  HMODULE module = LoadLibraryExW(path, nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  // Windows before Vista knows only the plain data-file form.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER)
    module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return LastError();
  WinError error = platform::win_error::kSuccess;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (data) {
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes.assign(begin, begin + SizeofResource(module, found));
  } else {
    error = LastError();
    if (error == platform::win_error::kSuccess) error = platform::win_error::kResourceNotFound;
  }
  FreeLibrary(module);
  return error;
}

}  // namespace kvx::win32
