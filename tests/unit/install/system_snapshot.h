// What a test compares before and after: every file and folder of the
// simulated drives with its content, and every key and value of both registry
// views below the machine's and the user's software keys. The temp folder and
// the install log change by themselves and are left out.
#pragma once

#include <set>
#include <string>

#include "platform/sim/sim_windows.h"

namespace kvx::testing {

class SystemSnapshot {
 public:
  explicit SystemSnapshot(sim::SimWindows& windows) : windows_(windows) {
    for (auto drive : {u"C:", u"D:"}) Files(drive);
    for (auto view : {platform::RegistryView::k32, platform::RegistryView::k64}) {
      Keys(platform::RegistryRoot::kLocalMachine, u"SOFTWARE", view);
      Keys(platform::RegistryRoot::kCurrentUser, u"Software", view);
    }
  }

  const std::set<std::string>& lines() const { return lines_; }

 private:
  void Files(const text::Text& folder) {
    std::vector<platform::FindEntry> entries;
    windows_.files.Find(folder + u"\\*", entries);
    for (const auto& entry : entries) {
      if (entry.name == u"." || entry.name == u"..") continue;
      const text::Text path = folder + u"\\" + entry.name;
      if (text::ContainsNoCase(path, u"\\Temp") || text::ContainsNoCase(path, u"Install Log-")) {
        continue;
      }
      if (entry.attributes & platform::file_attribute::kDirectory) {
        lines_.insert("folder " + text::ToUtf8(path));
        Files(path);
      } else {
        lines_.insert("file " + text::ToUtf8(path) + " = " + windows_.files.ReadText(path));
      }
    }
  }

  void Keys(platform::RegistryRoot root, const text::Text& key, platform::RegistryView view) {
    auto& registry = windows_.registry;
    const std::string where = std::string(view == platform::RegistryView::k64 ? "64 " : "32 ") +
                              (root == platform::RegistryRoot::kLocalMachine ? "HKLM\\" : "HKCU\\") +
                              text::ToUtf8(key);
    lines_.insert("key " + where);
    std::vector<text::Text> names;
    registry.EnumValues(root, key, view, names);
    for (const auto& name : names) {
      platform::RegistryValue value;
      registry.QueryValue(root, key, name, view, value);
      lines_.insert("value " + where + " " + text::ToUtf8(name) + " = " +
                    std::string(value.data.begin(), value.data.end()));
    }
    registry.EnumKeys(root, key, view, names);
    for (const auto& name : std::vector<text::Text>(names)) Keys(root, key + u"\\" + name, view);
  }

  sim::SimWindows& windows_;
  std::set<std::string> lines_;
};

}  // namespace kvx::testing
