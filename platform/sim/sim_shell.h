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

 private:
  std::map<Text, platform::FileVersionInfo> versions_;     // by upper-case path
  std::map<Text, std::map<Text, Text>> strings_;           // upper path -> upper name -> value
};

}  // namespace kvx::sim
