// Shell services: version resources of files (more services join as their
// features land: links, change notification, fonts, self-registration).
#pragma once

#include <cstdint>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::platform {

using text::Text;
using text::TextView;

struct FileVersionInfo {
  uint16_t major = 0, minor = 0, build = 0, revision = 0;  // VS_FIXEDFILEINFO file version
  bool has_fixed = false;
};

class Shell {
 public:
  virtual ~Shell() = default;
  virtual WinError GetFileVersion(TextView path, FileVersionInfo& info) = 0;
  // A string of the first translation of the version resource ("FileDescription").
  virtual WinError GetVersionString(TextView path, TextView name, Text& value) = 0;
};

}  // namespace kvx::platform
