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

  // --- process lists and termination (win32_process_list.cpp) ---
  platform::WinError ListProcessesByModule(std::vector<platform::ListedProcess>& processes) override;
  platform::WinError ListProcessesBySnapshot(platform::SnapshotImages images,
                                             std::vector<platform::ListedProcess>& processes) override;
  uint32_t CurrentProcessId() override;
  uint32_t ParentProcessId() override;
  bool SetDebugPrivilege(bool enable) override;
  platform::WinError TerminateProcessById(uint32_t process_id, uint32_t exit_code) override;

  // --- the Restart Manager (win32_restart_manager.cpp) ---
  platform::WinError RmStartSession(uint32_t& session, text::Text& key) override;
  platform::WinError RmRegisterFiles(uint32_t session, const std::vector<text::Text>& files) override;
  platform::WinError RmGetList(uint32_t session, uint32_t room, uint32_t& needed,
                               std::vector<platform::RmApplication>& applications,
                               uint32_t& reasons) override;
  platform::WinError RmShutdown(uint32_t session, bool force) override;
  platform::WinError RmEndSession(uint32_t session) override;

  // --- named mutexes (win32_process_mutex.cpp) ---
  platform::WinError CreateNamedMutex(text::TextView name, uintptr_t& handle) override;
  void CloseNamedMutex(uintptr_t handle) override;
  bool NamedMutexExists(text::TextView name) override;
  platform::WinError TryOwnNamedMutex(text::TextView name, uintptr_t& handle) override;
};

}  // namespace kvx::win32
