// Facts about Windows and the running process.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::platform {

using text::Text;
using text::TextView;

struct OsVersion {
  uint32_t major = 0, minor = 0, build = 0;
  uint32_t platform_id = 2;  // VER_PLATFORM_WIN32_NT
  Text service_pack;         // "Service Pack 1" or empty
  uint16_t service_pack_major = 0, service_pack_minor = 0;
  uint8_t product_type = 1;  // VER_NT_WORKSTATION
  uint16_t suite_mask = 0;
};

struct MemoryStatus {
  uint64_t total_physical = 0;
  uint64_t available_physical = 0;
};

// What the start of the process made of its default DLL search.
enum class DllSearch {
  kSystemFolderOnly,      // SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)
  kCurrentFolderRemoved,  // the search flags are missing: SetDllDirectoryW(L"") only
  kUnrestricted,          // neither call exists, or the start did not restrict it
};

struct DisplayInfo {
  int width = 0, height = 0, bits_per_pixel = 0, dpi = 96;
};

// CSIDL numbers of the special folders the engine asks for.
namespace special_folder {
constexpr int kDesktop = 0x0000, kPrograms = 0x0002, kPersonal = 0x0005, kStartup = 0x0007,
              kStartMenu = 0x000B, kDesktopDirectory = 0x0010, kFonts = 0x0014,
              kCommonStartMenu = 0x0016, kCommonPrograms = 0x0017, kCommonStartup = 0x0018,
              kCommonDesktopDirectory = 0x0019, kAppData = 0x001A, kLocalAppData = 0x001C,
              kCommonAppData = 0x0023, kWindows = 0x0024, kSystem = 0x0025,
              kProgramFiles = 0x0026, kProgramFilesX86 = 0x002A, kCommonFiles = 0x002B,
              kCommonDocuments = 0x002E, kProfile = 0x0028;
}

class System {
 public:
  virtual ~System() = default;

  virtual OsVersion GetVersion() = 0;
  virtual bool IsWow64() = 0;
  virtual MemoryStatus GetMemoryStatus() = 0;
  virtual int GetDepPolicy() = 0;  // GetSystemDEPPolicy; -1 when unavailable
  virtual bool IsThemeActive() = 0;
  virtual DisplayInfo GetDisplay() = 0;
  virtual uint16_t GetUserDefaultUiLanguage() = 0;
  virtual Text GetComputerName() = 0;
  // The user's regional decimal separator, as in the text form of one half.
  virtual Text GetDecimalSeparator() { return u"."; }

  virtual Text GetCommandLine() = 0;
  virtual Text GetModuleFileName() = 0;  // full path of the running program
  virtual std::optional<Text> GetEnvironmentVariable(TextView name) = 0;
  virtual Text ExpandEnvironmentStrings(TextView text) = 0;
  virtual Text GetTempPath() = 0;  // with trailing backslash, as GetTempPathW
  virtual Text GetSystemDirectory() = 0;
  virtual Text GetSystemWow64Directory() = 0;  // empty on 32-bit Windows
  virtual Text GetWindowsDirectory() = 0;
  virtual WinError GetSpecialFolder(int csidl, Text& path) = 0;

  // The running program's own resources: RCDATA by number.
  virtual WinError LoadRcData(int id, std::vector<uint8_t>& bytes) = 0;
  // The same resource where it lies in the program's image, without a copy;
  // it stays there for as long as the program runs.
  virtual WinError FindRcData(int id, const uint8_t*& data, size_t& size) = 0;
  // A resource of a type named by text ("INTERMEDIARY"), by number. Windows
  // compares type names without regard to case.
  virtual WinError LoadNamedTypeResource(TextView type, int id, std::vector<uint8_t>& bytes) = 0;

  // --- module resources (install/execution_level) ---
  // A resource of another program file, loaded as a data file only (its code
  // never runs): type and id by number, as "#24" and "#1" name them.
  virtual WinError LoadModuleResource(TextView /*module_path*/, int /*type*/, int /*id*/,
                                      std::vector<uint8_t>& bytes) {
    bytes.clear();
    return win_error::kCallNotImplemented;
  }

  // Text in the system's ANSI code page (code page 0) or any other code page.
  virtual Text MultiByteToText(const uint8_t* bytes, size_t count, uint32_t code_page) = 0;
  virtual std::vector<uint8_t> TextToMultiByte(TextView text, uint32_t code_page) = 0;

  // Locale-aware case mapping (LCMapStringEx).
  virtual Text UpperCase(TextView text) = 0;
  virtual Text LowerCase(TextView text) = 0;

  // Enables the shutdown privilege of the process token and asks Windows to
  // restart (ExitWindowsEx with EWX_REBOOT). Returns without restarting when
  // the privilege cannot be enabled (ERROR_NOT_ALL_ASSIGNED among others).
  virtual WinError RestartWindows() = 0;

  // How the default DLL search was restricted before anything was loaded.
  virtual DllSearch GetDllSearch() = 0;
};

}  // namespace kvx::platform
