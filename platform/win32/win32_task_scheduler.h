// The Task Scheduler 2.0 service through its COM interfaces (ITaskService,
// ITaskFolder, ITaskDefinition).
#pragma once

#include "platform/task_scheduler.h"

namespace kvx::win32 {

// Each method opens its own COM scope and service connection, so calls share no state and may come
// in any order; an empty folder path means the root folder.
class Win32TaskScheduler final : public platform::TaskScheduler {
 public:
  bool Available() override;
  // failed_settings counts definition properties the service refused; the task is still
  // registered, and last_error is only written when something fails.
  platform::WinError RegisterTask(const platform::TaskRegistration& task, int& failed_settings,
                                  int32_t& last_error) override;
  platform::WinError CreateFolder(platform::TextView path) override;
  platform::WinError DeleteFolder(platform::TextView path) override;
  platform::WinError OpenFolder(platform::TextView path) override;
  platform::WinError FindTask(platform::TextView folder, platform::TextView name) override;
  platform::WinError ListTasks(platform::TextView folder,
                               std::vector<platform::Text>& names) override;
  platform::WinError ListFolders(platform::TextView folder,
                                 std::vector<platform::Text>& paths) override;
  platform::WinError StopTask(platform::TextView folder, platform::TextView name) override;
  platform::WinError DeleteTask(platform::TextView folder, platform::TextView name) override;
  // Empty parameters mean no arguments are passed; flags, session and account are only used when
  // use_run_ex is true.
  platform::WinError RunTask(platform::TextView folder, platform::TextView name,
                             platform::TextView parameters, bool use_run_ex, int32_t flags,
                             int32_t session, platform::TextView account) override;
};

}  // namespace kvx::win32
