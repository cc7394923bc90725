// An engine context over a simulated Windows (64-bit unless asked otherwise)
// with a program folder, the system folders and an open install log.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/engine_context.h"
#include "platform/sim/sim_windows.h"

namespace kvx::testing {

inline constexpr char16_t kProgram[] = u"C:\\Program Files\\Acme";
inline constexpr char16_t kSystem32[] = u"C:\\Windows\\System32";
inline constexpr char16_t kSysWow64[] = u"C:\\Windows\\SysWOW64";
inline constexpr char16_t kTemp[] = u"C:\\Temp";

class BackupsFixture {
 public:
  explicit BackupsFixture(bool windows_64 = true) : sim(windows_64), context(sim.platform()) {
    auto& folders = context.folders;
    folders.ProgramFolder = kProgram;
    folders.SystemFolder = kSystem32;
    folders.SysWow64Folder = windows_64 ? kSysWow64 : u"";
    folders.TempFolder = kTemp;
    folders.WindowsFolder = u"C:\\Windows";
    context.system.Is64BitWindows = windows_64;
    context.settings.NAME = u"Acme";
    context.settings.VERSION = u" 1.0";
    context.settings.SetupFolder = kTemp;
    for (auto folder : {kProgram, kTemp}) sim.files.MakeFolder(folder);
    context.log.CreateInstallLog();
  }

  // The file as the test wrote it (helpers never redirect).
  std::string Read(text::TextView path) const { return sim.files.ReadText(path); }
  bool Exists(text::TextView path) const { return sim.files.Exists(path); }
  void Write(text::TextView path, std::string_view content) { sim.files.WriteFile(path, content); }
  bool Logged(std::string_view line) const {
    return sim.files.ReadText(context.log.path()).find(line) != std::string::npos;
  }

  sim::SimWindows sim;
  EngineContext context;
};

inline text::Text In(text::TextView folder, text::TextView name) {
  return text::Text(folder) + u"\\" + text::Text(name);
}

}  // namespace kvx::testing
