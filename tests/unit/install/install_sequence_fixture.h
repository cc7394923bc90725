// One install over the simulated Windows: a distribution in D:\Dist with
// app.exe, the uninstaller as resource 5, the program "Tool 2.0" going to
// C:\Program Files\Tool 2.0, and a very silent run unless a test says otherwise.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/engine_context.h"
#include "tests/unit/machine_folders.h"
#include "fileio/text_encoding.h"
#include "install/install_sequence.h"
#include "platform/sim/sim_windows.h"
#include "tests/unit/install/log_lines.h"

namespace kvx::testing {

class SequenceFixture : public ::testing::Test {
 protected:
  static constexpr char16_t kDist[] = u"D:\\Dist";
  static constexpr char16_t kTemp[] = u"C:\\Users\\User\\AppData\\Local\\Temp";
  static constexpr char16_t kProgram[] = u"C:\\Program Files\\Tool 2.0";
  // The uninstaller copy's name, in the shared temp folder: anyone's file.
  static constexpr char16_t kSharedTempUninstaller[] =
      u"C:\\Users\\User\\AppData\\Local\\Temp\\S-Uninstall-Tool.exe";

  SequenceFixture() {
    sim.files.AddDrive(u"D:");
    for (auto folder : {kDist, kTemp, kProgram}) sim.files.MakeFolder(folder);
    sim.files.WriteFile(u"D:\\Dist\\app.exe", "MZapp");
    sim.system.rc_data[5] = {'M', 'Z', 'u', 'n'};
    fixtures::ResolveMachineFolders(context);
    context.folders.ProgramFolder = kProgram;
    auto& s = context.settings;
    s.RunMode = RunMode::kVerySilent;
    s.SetupFolder = kDist;
    s.NAME = u"Tool";
    s.SafeName = u"Tool";
    s.VERSION = u" 2.0";
    s.UNINSTALLERNAME = u"Uninstall-Tool.exe";
    s.BuilderVersion = u"9.0";
    s.DefaultInstallFolder = kProgram;
    context.account.AccountName = u"ann";
    auto& items = context.items.install_items;
    items.emplace_back();  // the uninstaller's reserved item
    items.emplace_back();
    items.back().source_path = u"D:\\Dist\\app.exe";
    items.back().target_path = text::Text(kProgram) + u"\\app.exe";
  }

  // The exit code when setup ended; nullopt when the sequence returned.
  std::optional<ExitCode> Install() {
    try {
      install::RunInstallation(context);
    } catch (const SetupEnded& ended) {
      return ended.code;
    }
    return std::nullopt;
  }

  std::vector<std::string> LogEvents() {
    return EventLines(text::ToUtf8(ReadText(context.log.path())));
  }
  text::Text ReadText(text::TextView path) {
    const auto bytes = sim.files.ReadFile(path);
    return fileio::BytesToText(bytes, fileio::kDetect, nullptr, sim.system);
  }
  bool Logged(const std::string& line) {
    const auto lines = LogEvents();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

// One more run inside a table test.
class SequenceRun : public SequenceFixture {
 public:
  using SequenceFixture::context;
  using SequenceFixture::Install;
  using SequenceFixture::Logged;
  using SequenceFixture::LogEvents;
  using SequenceFixture::sim;
  void TestBody() override {}
};

}  // namespace kvx::testing
