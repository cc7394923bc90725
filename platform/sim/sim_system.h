// Configurable facts about a simulated Windows and the running 32-bit process.
// Fields are public: tests set what they need before the engine runs.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/sim/sim_file_system.h"
#include "platform/system.h"

namespace kvx::sim {

using platform::WinError;
using text::Text;
using text::TextView;

class SimSystem : public platform::System {
 public:
  explicit SimSystem(bool windows_64 = true);

  platform::OsVersion version{10, 0, 19045, 2, u"", 0, 0, 1, 0x100};
  bool windows_64 = true;  // the engine is a 32-bit process, so this means WOW64
  platform::MemoryStatus memory{8ull << 30, 4ull << 30};
  int dep_policy = 2;  // opt-in, the client default
  bool theme_active = true;
  platform::DisplayInfo display{1024, 768, 32, 96};
  uint16_t ui_language = 0x409;
  Text computer_name = u"SIMPC";
  Text decimal_separator = u".";
  Text command_line = u"\"C:\\Dist\\Setup.exe\"";
  Text module_file_name = u"C:\\Dist\\Setup.exe";
  Text temp_path = u"C:\\Users\\User\\AppData\\Local\\Temp\\";
  Text windows_dir = u"C:\\Windows";
  // Overrides of the special folders by CSIDL; an empty path makes the call fail.
  std::map<int, Text> special_folders;
  std::map<int, std::vector<uint8_t>> rc_data;
  // Resources of named types, keyed by the upper-cased type name and number.
  std::map<std::pair<Text, int>, std::vector<uint8_t>> named_type_resources;
  // The account holds the shutdown privilege; restart requests Windows accepted.
  bool shutdown_privilege = true;
  int restart_requests = 0;
  // Windows 7 and Vista without the DLL search update lack the search flags.
  platform::DllSearch dll_search = platform::DllSearch::kSystemFolderOnly;

  // Environment variables; names are case-insensitive.
  void SetEnvironment(TextView name, std::optional<Text> value);
  // Resets 64-bit-ness and the variables that depend on it.
  void SetWindows64(bool is_64_bit);
  // The default path of a special folder (before overrides); empty if unknown.
  Text DefaultSpecialFolder(int csidl) const;
  // Every default special folder path, for creating them in the file system.
  std::vector<Text> DefaultSpecialFolders() const;

  platform::OsVersion GetVersion() override { return version; }
  bool IsWow64() override { return windows_64; }
  platform::MemoryStatus GetMemoryStatus() override { return memory; }
  int GetDepPolicy() override { return dep_policy; }
  platform::DllSearch GetDllSearch() override { return dll_search; }
  bool IsThemeActive() override { return theme_active; }
  platform::DisplayInfo GetDisplay() override { return display; }
  uint16_t GetUserDefaultUiLanguage() override { return ui_language; }
  Text GetComputerName() override { return computer_name; }
  Text GetDecimalSeparator() override { return decimal_separator; }
  Text GetCommandLine() override { return command_line; }
  Text GetModuleFileName() override { return module_file_name; }
  std::optional<Text> GetEnvironmentVariable(TextView name) override;
  Text ExpandEnvironmentStrings(TextView text) override;
  Text GetTempPath() override { return temp_path; }
  Text GetSystemDirectory() override { return windows_dir + u"\\System32"; }
  Text GetSystemWow64Directory() override;
  Text GetWindowsDirectory() override { return windows_dir; }
  WinError GetSpecialFolder(int csidl, Text& path) override;
  WinError LoadRcData(int id, std::vector<uint8_t>& bytes) override;
  WinError FindRcData(int id, const uint8_t*& data, size_t& size) override;
  WinError LoadNamedTypeResource(TextView type, int id, std::vector<uint8_t>& bytes) override;
  WinError RestartWindows() override;
  // --- module resources (sim_module_resources.cpp) ---
  // Resources are part of the program file, which must exist in the attached
  // file system: a copy carries them, other content written over it drops them.
  void AttachFileSystem(SimFileSystem* files) { files_ = files; }
  void SetModuleResource(TextView module_path, int type, int id, std::vector<uint8_t> bytes);
  WinError LoadModuleResource(TextView module_path, int type, int id,
                              std::vector<uint8_t>& bytes) override;
  Text MultiByteToText(const uint8_t* bytes, size_t count, uint32_t code_page) override;
  std::vector<uint8_t> TextToMultiByte(TextView text, uint32_t code_page) override;
  Text UpperCase(TextView text) override { return text::SimpleUpper(text); }
  Text LowerCase(TextView text) override { return text::SimpleLower(text); }

 private:
  void ResetEnvironment();
  std::map<Text, std::pair<Text, Text>> environment_;  // upper name -> (name, value)
  SimFileSystem* files_ = nullptr;
};

}  // namespace kvx::sim
