// A simulated Windows with one installed program and its data file.
#pragma once

#include <string>

#include "platform/sim/sim_windows.h"
#include "uninstaller/uninstall_run.h"

namespace kvx::uninstaller::testing {

inline constexpr char16_t kDataPath[] = u"C:\\Program Files (x86)\\Tool\\KVXun.dat";
inline constexpr char kProgramFolder[] = "C:\\Program Files (x86)\\Tool";

// A data file with the sections the engine writes around the given files,
// registry and extra lines.
inline std::string DataFile(const std::string& files, const std::string& registry = "",
                            const std::string& misc = "", const std::string& tail = "") {
  return "****************************************************************\r\n"
         "CORRESPONDING_UNINSTALLER_FULLPATH:C:\\Program Files (x86)\\Tool\\Uninstall-Tool.exe\r\n"
         "<PROGRAMINFO>\r\nNAME:Tool\r\nVERSION:2.0\r\nREMPROGFOLDER:1\r\n64BITMODE:0\r\n"
         "INSTALLEDPATH:C:\\Program Files (x86)\\Tool\r\n</PROGRAMINFO>\r\n"
         "<MISCELLANEOUS>\r\nLANGUAGE:1000\r\nLANGUAGENAME:English\r\n" + misc +
         "</MISCELLANEOUS>\r\n<UNINSTALLFILES>\r\n" + files + "</UNINSTALLFILES>\r\n<REGISTRY>\r\n" +
         registry + "</REGISTRY>\r\n" + tail + "*****END OF UNINSTALL DEFINITION FILE FOR Tool 2.0*****\r\n";
}

struct UninstallerFixture {
  sim::SimWindows windows;

  UninstallerFixture() {
    windows.files.MakeFolder(u"C:\\Program Files (x86)\\Tool");
    windows.system.module_file_name = u"C:\\Program Files (x86)\\Tool\\Uninstall-Tool.exe";
    windows.files.WriteFile(windows.system.module_file_name, "MZ");
  }

  void WriteData(const std::string& contents) { windows.files.WriteFile(kDataPath, contents); }
  bool Exists(const char16_t* path) const { return windows.files.Exists(path); }

  UninstallExit Run(const std::u16string& switches = u" /AUTO", ProgressView* progress = nullptr) {
    return RunUninstaller(windows.platform(),
                          std::u16string(u"\"") + windows.system.module_file_name + u"\" " +
                              kDataPath + switches,
                          progress);
  }
};

}  // namespace kvx::uninstaller::testing
