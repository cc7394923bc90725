// KVX Example: the small application the example distribution installs.
//   hello.exe              shows a greeting box
//   hello.exe /firstrun    writes FirstRun.txt beside itself (run by the
//                          installer at the end of an install) and ends
#include <windows.h>

#include <string>

namespace {

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

bool WriteMarker(const std::wstring& file, const wchar_t* command_line) {
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::wstring text = L"KVX Example first run\r\nCommand line: ";
  text += command_line;
  text += L"\r\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  DWORD written = 0;
  const BOOL ok = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(handle);
  return ok && written == bytes.size();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR arguments, int) {
  if (wcsstr(arguments, L"/firstrun") != nullptr) {
    return WriteMarker(OwnFolder() + L"\\FirstRun.txt", GetCommandLineW()) ? 0 : 1;
  }
  MessageBoxW(nullptr, L"Hello from KVX Example 1.0.", L"KVX Example", MB_OK | MB_ICONINFORMATION);
  return 0;
}
