// Shell services from the Win32 API: version resources of files.
#pragma once

#include "platform/shell.h"

namespace kvx::win32 {

class Win32Shell final : public platform::Shell {
 public:
  platform::WinError GetFileVersion(text::TextView path,
                                    platform::FileVersionInfo& info) override;
  platform::WinError GetVersionString(text::TextView path, text::TextView name,
                                      text::Text& value) override;
};

}  // namespace kvx::win32
