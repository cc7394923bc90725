// The file phase over a simulated Windows: a setup folder with payload files,
// the program folder "C:\Program Files\Acme" named after the program (so its
// files may be overwritten unless it holds uninstall data), and the phase's
// outcome: the exit code it ended with and its log's event lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "install/file_phase.h"
#include "tests/unit/install/backups_fixture.h"
#include "tests/unit/install/log_lines.h"

namespace kvx::testing {

inline constexpr char16_t kSetup[] = u"C:\\Setup";

class FilePhaseFixture : public BackupsFixture {
 public:
  explicit FilePhaseFixture(bool windows_64 = true) : BackupsFixture(windows_64) {
    sim.files.MakeFolder(kSetup);
    context.folders.FontsFolder = u"C:\\Windows\\Fonts";
    context.settings.UNINSTALLERNAME.clear();  // no uninstaller item unless a test adds one
  }

  definition::InstallItem& AddItem(text::TextView source, text::TextView target) {
    auto& item = context.items.install_items.emplace_back();
    item.source_path = text::Text(source);
    item.target_path = text::Text(target);
    return item;
  }
  // A payload file in the setup folder and its item.
  definition::InstallItem& AddFile(text::TextView name, text::TextView target,
                                   std::string_view content = "new") {
    Write(In(kSetup, name), content);
    return AddItem(In(kSetup, name), target);
  }
  void SetVersion(text::TextView path, uint16_t major, uint16_t minor = 0) {
    sim.shell.SetFileVersion(path, major, minor, 0, 0);
  }

  // The exit code when the phase ended setup; nullopt when it returned.
  std::optional<ExitCode> Run() {
    try {
      install::InstallFiles(context);
    } catch (const SetupEnded& ended) {
      return ended.code;
    }
    return std::nullopt;
  }

  std::vector<std::string> Events() const { return EventLines(Read(context.log.path())); }
  // The lines appear in this order (others may lie between them).
  ::testing::AssertionResult LoggedInOrder(const std::vector<std::string>& lines) const {
    const auto events = Events();
    auto at = events.begin();
    for (const auto& line : lines) {
      at = std::find(at, events.end(), line);
      if (at == events.end()) return ::testing::AssertionFailure() << "missing or out of order: " << line;
      ++at;
    }
    return ::testing::AssertionSuccess();
  }
  bool HasEvent(const std::string& line) const {
    const auto events = Events();
    return std::find(events.begin(), events.end(), line) != events.end();
  }
  bool Installed(text::TextView entry) const {
    const auto& list = context.records.InstalledFiles;
    return std::find(list.begin(), list.end(), text::Text(entry)) != list.end();
  }
};

}  // namespace kvx::testing
