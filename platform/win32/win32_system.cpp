/*
 * Answers system queries for the platform layer by calling Win32 directly. Functions that may be
 * absent are looked up in system-folder DLLs, and a missing one gives a neutral answer such as
 * false, -1 or empty text. Several path getters share ReadSizedText for calls that report a needed
 * size. FindOwnResource gives a pointer into the program's own loaded resources, and
 * LoadOwnResource copies that data into a vector.
 */
#include "platform/win32/win32_system.h"

#include "platform/win32/windows_api.h"


#include "platform/win32/privilege.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide.h"

namespace kvx::win32 {
namespace {

using platform::win_error::kSuccess;

// First tries a buffer of the input's length. If that is too small, it asks for the needed length
// and maps again into a buffer of that size.
Text MapCase(TextView text, DWORD flags) {
  if (text.empty()) return {};
  // Upper- and lower-casing keep the length, so one call usually does.
  Text mapped(text.size(), u'\0');
  int length = LCMapStringW(LOCALE_USER_DEFAULT, flags, AsWide(text.data()),
                            static_cast<int>(text.size()), AsWide(mapped.data()),
                            static_cast<int>(mapped.size()));
  if (length == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    length = LCMapStringW(LOCALE_USER_DEFAULT, flags, AsWide(text.data()),
                          static_cast<int>(text.size()), nullptr, 0);
    mapped.assign(length, u'\0');
    length = LCMapStringW(LOCALE_USER_DEFAULT, flags, AsWide(text.data()),
                          static_cast<int>(text.size()), AsWide(mapped.data()), length);
  }
  // A failed mapping (length 0) gives empty text; otherwise the result is trimmed to the count
  // actually written.
  mapped.resize(length > 0 ? length : 0);
  return mapped;
}

// SHGetFolderPathW answers with an HRESULT; S_FALSE means the folder is known
// but does not exist.
WinError FromFolderResult(HRESULT result) {
  // For example, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) becomes 5, and E_INVALIDARG, as for an
  // unknown csidl, becomes ERROR_INVALID_PARAMETER.
  if (result == S_OK) return kSuccess;
  if (result == S_FALSE) return ERROR_FILE_NOT_FOUND;
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) return HRESULT_CODE(result);
  return result == E_INVALIDARG ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND;
}

}  // namespace

// Passing the size of the EX structure makes the call fill the service-pack, product and suite
// fields. On failure a default OsVersion is returned.
platform::OsVersion Win32System::GetVersion() {
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  platform::OsVersion version;
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return version;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  version.platform_id = info.dwPlatformId;
  version.service_pack = FromWide(info.szCSDVersion);
  version.service_pack_major = info.wServicePackMajor;
  version.service_pack_minor = info.wServicePackMinor;
  version.product_type = info.wProductType;
  version.suite_mask = info.wSuiteMask;
  return version;
}

// Returns false when kernel32 lacks the export, when the call fails, or when the process is not
// running under WOW64.
bool Win32System::IsWow64() {
  using IsWow64Process = BOOL(WINAPI*)(HANDLE, PBOOL);
  auto is_wow64 = SystemProc<IsWow64Process>(L"kernel32.dll", "IsWow64Process");
  BOOL wow64 = FALSE;
  return is_wow64 && is_wow64(GetCurrentProcess(), &wow64) && wow64;
}

// Returns total and then available physical memory, or zeros when the call fails.
platform::MemoryStatus Win32System::GetMemoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return {};
  return {status.ullTotalPhys, status.ullAvailPhys};
}

// -1 means kernel32 lacks the export; the policy values the call returns are non-negative.
int Win32System::GetDepPolicy() {
  using GetSystemDepPolicy = int(WINAPI*)();
  auto policy = SystemProc<GetSystemDepPolicy>(L"kernel32.dll", "GetSystemDEPPolicy");
  return policy ? policy() : -1;
}

bool Win32System::IsThemeActive() {
  using IsThemeActiveCall = BOOL(WINAPI*)();
  auto active = SystemProc<IsThemeActiveCall>(L"uxtheme.dll", "IsThemeActive");
  return active && active();
}

// Returns a default DisplayInfo when no screen DC is available. dpi comes from the horizontal axis
// only.
platform::DisplayInfo Win32System::GetDisplay() {
  platform::DisplayInfo display;
  HDC screen = GetDC(nullptr);
  if (!screen) return display;
  display.width = GetDeviceCaps(screen, HORZRES);
  display.height = GetDeviceCaps(screen, VERTRES);
  display.bits_per_pixel = GetDeviceCaps(screen, BITSPIXEL);
  display.dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return display;
}

uint16_t Win32System::GetUserDefaultUiLanguage() { return GetUserDefaultUILanguage(); }

// On success, length is the character count without the NUL; on failure the result is empty text.
Text Win32System::GetComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &length) ? FromWide(name, length) : Text();
}

Text Win32System::GetCommandLine() { return FromWide(GetCommandLineW()); }

// When the path fills the whole buffer, length equals kBufferSize, so the text is clipped there
// and then cut at any NUL.
Text Win32System::GetModuleFileName() {
  constexpr DWORD kBufferSize = 4096;
  std::wstring path(kBufferSize, L'\0');
  DWORD length = GetModuleFileNameW(nullptr, path.data(), kBufferSize);
  return text::CutAtNul(FromWide(path.data(), length < kBufferSize ? length : kBufferSize));
}

// Clearing the last error first lets an empty value be told apart from a missing one. Only
// ERROR_ENVVAR_NOT_FOUND gives nullopt, so a variable set to empty text returns an empty value.
std::optional<Text> Win32System::GetEnvironmentVariable(TextView name) {
  WideArg variable(name);
  SetLastError(kSuccess);
  Text value = ReadSizedText([&](wchar_t* buffer, DWORD size) {
    return GetEnvironmentVariableW(variable, buffer, size);
  });
  if (value.empty() && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return value;
}

// ExpandEnvironmentStringsW counts the NUL in both of its answers.
Text Win32System::ExpandEnvironmentStrings(TextView text) {
  WideArg source(text);
  // The first attempt allows the input's length plus MAX_PATH characters.
  std::wstring buffer(text.size() + MAX_PATH, L'\0');
  for (;;) {
    DWORD needed = ExpandEnvironmentStringsW(source, buffer.data(), static_cast<DWORD>(buffer.size()));
    // If expansion fails, the input is returned unchanged.
    if (needed == 0) return Text(text);
    // needed includes the NUL: if %X% expands to ab, needed is 3 and two characters are kept.
    if (needed <= buffer.size()) return FromWide(buffer.data(), needed - 1);
    // The buffer grows to exactly the reported need, and the loop tries again.
    buffer.assign(needed, L'\0');
  }
}

Text Win32System::GetTempPath() {
  return ReadSizedText([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); });
}

Text Win32System::GetSystemDirectory() {
  return ReadSizedText([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); });
}

Text Win32System::GetSystemWow64Directory() {
  return ReadSizedText(
      [](wchar_t* buffer, DWORD size) { return GetSystemWow64DirectoryW(buffer, size); });
}

Text Win32System::GetWindowsDirectory() {
  return ReadSizedText([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); });
}

// path is empty on any error, and a folder that is known but does not exist is reported as
// ERROR_FILE_NOT_FOUND.
WinError Win32System::GetSpecialFolder(int csidl, Text& path) {
  wchar_t buffer[MAX_PATH + 1] = {};
  WinError error =
      FromFolderResult(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer));
  path = error == kSuccess ? FromWide(buffer) : Text();
  return error;
}

namespace {

// A resource of the running program by type and number.
WinError FindOwnResource(const wchar_t* type, int id, const uint8_t*& data, size_t& size) {
  // A null module means the running program's own file. The locked data stays mapped while the
  // program runs, so FindRcData can hand out the pointer without copying.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
  if (!found) return LastError();
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* locked = loaded ? LockResource(loaded) : nullptr;
  if (!locked) return LastError();
  data = static_cast<const uint8_t*>(locked);
  size = SizeofResource(nullptr, found);
  return kSuccess;
}

WinError LoadOwnResource(const wchar_t* type, int id, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (WinError error = FindOwnResource(type, id, data, size)) return error;
  bytes.assign(data, data + size);
  return kSuccess;
}

}  // namespace

WinError Win32System::LoadRcData(int id, std::vector<uint8_t>& bytes) {
  return LoadOwnResource(MAKEINTRESOURCEW(10), id, bytes);  // RT_RCDATA
}

WinError Win32System::FindRcData(int id, const uint8_t*& data, size_t& size) {
  return FindOwnResource(MAKEINTRESOURCEW(10), id, data, size);  // RT_RCDATA
}

WinError Win32System::LoadNamedTypeResource(TextView type, int id, std::vector<uint8_t>& bytes) {
  return LoadOwnResource(WideArg(type), id, bytes);
}

// Converts in two passes: first it asks for the length, then it converts. A conversion that fails
// gives empty text.
Text Win32System::MultiByteToText(const uint8_t* bytes, size_t count, uint32_t code_page) {
  if (count == 0) return {};
  auto source = reinterpret_cast<const char*>(bytes);
  int length = MultiByteToWideChar(code_page, 0, source, static_cast<int>(count), nullptr, 0);
  Text converted(length > 0 ? length : 0, u'\0');
  if (length > 0)
    MultiByteToWideChar(code_page, 0, source, static_cast<int>(count), AsWide(converted.data()),
                        length);
  return converted;
}

// Converts in two passes with no default character supplied, so characters the code page cannot
// hold take the system default. Failure gives an empty vector.
std::vector<uint8_t> Win32System::TextToMultiByte(TextView text, uint32_t code_page) {
  if (text.empty()) return {};
  auto source = AsWide(text.data());
  int count = static_cast<int>(text.size());
  int length = WideCharToMultiByte(code_page, 0, source, count, nullptr, 0, nullptr, nullptr);
  std::vector<uint8_t> converted(length > 0 ? length : 0);
  if (length > 0)
    WideCharToMultiByte(code_page, 0, source, count, reinterpret_cast<char*>(converted.data()),
                        length, nullptr, nullptr);
  return converted;
}

Text Win32System::UpperCase(TextView text) { return MapCase(text, LCMAP_UPPERCASE); }
Text Win32System::LowerCase(TextView text) { return MapCase(text, LCMAP_LOWERCASE); }

// SeShutdownPrivilege must be enabled before ExitWindowsEx will restart. A failure to enable it
// returns that error before any restart is attempted.
platform::WinError Win32System::RestartWindows() {
  if (!EnablePrivilege(L"SeShutdownPrivilege")) return LastError();
  return ResultOf(ExitWindowsEx(EWX_REBOOT, 0));
}

}  // namespace kvx::win32
