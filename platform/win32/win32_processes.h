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

  // --- running programs (win32_process_tokens.cpp) ---
  uint32_t GetExeType(text::TextView path) override;
  platform::WinError CreateProcessWithToken(uintptr_t token, text::TextView command_line,
                                            text::TextView folder, bool hidden, bool wait,
                                            platform::ProcessResult& result) override;
  uint32_t GetIntegrityLevel(uint32_t process_id) override;

  // --- named mutexes (win32_process_mutex.cpp) ---
  platform::WinError CreateNamedMutex(text::TextView name, uintptr_t& handle) override;
  void CloseNamedMutex(uintptr_t handle) override;
  bool NamedMutexExists(text::TextView name) override;
};

}  // namespace kvx::win32
