// Version resources of files, set per path by tests.
#pragma once

#include <map>

#include "platform/shell.h"

namespace kvx::sim {

using platform::WinError;
using text::Text;
using text::TextView;

class SimShell : public platform::Shell {
 public:
  void SetFileVersion(TextView path, uint16_t major, uint16_t minor, uint16_t build,
                      uint16_t revision);
  void SetVersionString(TextView path, TextView name, TextView value);

  // A file without a version resource fails with ERROR_RESOURCE_TYPE_NOT_FOUND.
  WinError GetFileVersion(TextView path, platform::FileVersionInfo& info) override;
  WinError GetVersionString(TextView path, TextView name, Text& value) override;

  // --- shell links (sim_shell_links.cpp) ---
  WinError CreateShellLink(TextView link_path, const platform::ShellLinkData& link) override;
  WinError ReadShellLink(TextView link_path, platform::ShellLinkData& link) override;

  // --- self-registration and fonts (sim_shell_registration.cpp) ---
  platform::RegistrationCall CallRegistrationEntry(TextView dll_path, bool unregister,
                                                   uint32_t timeout_ms) override;
  bool FontResourceDescription(TextView font_path, Text& description) override;
  int AddFontResource(TextView font_path) override;

  // --- install sequence (sim_shell_restore.cpp) ---
  void NotifyAssociationsChanged() override;
  bool SetRestorePoint(uint32_t event_type, uint32_t point_type, TextView description,
                       int64_t& sequence) override;

 private:
  std::map<Text, platform::FileVersionInfo> versions_;     // by upper-case path
  std::map<Text, std::map<Text, Text>> strings_;           // upper path -> upper name -> value
};

}  // namespace kvx::sim
