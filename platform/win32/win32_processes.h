// Starting programs with ShellExecuteExW and CreateProcessW.
#pragma once

#include "platform/processes.h"

namespace kvx::win32 {

class Win32Processes final : public platform::Processes {
 public:
  platform::WinError ShellExecute(const platform::ProcessStart& start,
                                  platform::ProcessResult& result) override;
  platform::WinError CreateProcess(text::TextView command_line, text::TextView folder, int show,
                                   bool wait, platform::ProcessResult& result) override;
};

}  // namespace kvx::win32
