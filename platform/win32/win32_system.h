// Facts about Windows and the running process from the Win32 API.
#pragma once

#include "platform/system.h"

namespace kvx::win32 {

using platform::WinError;
using text::Text;
using text::TextView;

// Every method overrides platform::System. GetDecimalSeparator falls back to "." when
// GetLocaleInfoW returns 0 or 1, that is on failure or when only the terminator was written.
class Win32System final : public platform::System {
 public:
  platform::OsVersion GetVersion() override;
  bool IsWow64() override;
  platform::WinError RestartWindows() override;
  platform::MemoryStatus GetMemoryStatus() override;
  int GetDepPolicy() override;
  bool IsThemeActive() override;
  platform::DisplayInfo GetDisplay() override;
  uint16_t GetUserDefaultUiLanguage() override;
  Text GetComputerName() override;
  Text GetDecimalSeparator() override;  // win32_system_extra.cpp
  platform::DllSearch GetDllSearch() override;  // system_library.cpp

  Text GetCommandLine() override;
  Text GetModuleFileName() override;
  std::optional<Text> GetEnvironmentVariable(TextView name) override;
  Text ExpandEnvironmentStrings(TextView text) override;
  Text GetTempPath() override;
  Text GetSystemDirectory() override;
  Text GetSystemWow64Directory() override;
  Text GetWindowsDirectory() override;
  // The folder path comes back through path, and the call's error code is returned.
  WinError GetSpecialFolder(int csidl, Text& path) override;

  WinError LoadRcData(int id, std::vector<uint8_t>& bytes) override;
  // Returns a pointer and size through the references, where LoadRcData fills a vector instead.
  WinError FindRcData(int id, const uint8_t*& data, size_t& size) override;
  WinError LoadNamedTypeResource(TextView type, int id, std::vector<uint8_t>& bytes) override;
  // win32_module_resources.cpp
  WinError LoadModuleResource(TextView module_path, int type, int id,
                              std::vector<uint8_t>& bytes) override;

  // code_page selects the multibyte encoding used for the conversion in both directions.
  Text MultiByteToText(const uint8_t* bytes, size_t count, uint32_t code_page) override;
  std::vector<uint8_t> TextToMultiByte(TextView text, uint32_t code_page) override;

  Text UpperCase(TextView text) override;
  Text LowerCase(TextView text) override;
};

}  // namespace kvx::win32
