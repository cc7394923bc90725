// The simulated Task Scheduler: folders and the tasks registered in them.
// Like the service it refuses a task in a missing folder, a folder that is
// not empty to DeleteFolder, a duration that is not in the scheduler's own
// form (the property is refused, the task is still registered), and tasks
// that run with the highest privileges or as SYSTEM for a caller who is not
// an elevated administrator.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/sim/sim_caller.h"
#include "platform/task_scheduler.h"

namespace kvx::sim {

using platform::Text;
using platform::TextView;
using platform::WinError;

class SimTaskScheduler : public platform::TaskScheduler {
 public:
  SimTaskScheduler();

  bool Available() override { return available_; }
  WinError RegisterTask(const platform::TaskRegistration& task, int& failed_settings,
                        int32_t& last_error) override;
  WinError CreateFolder(TextView path) override;
  WinError DeleteFolder(TextView path) override;
  WinError OpenFolder(TextView path) override;
  WinError FindTask(TextView folder, TextView name) override;
  WinError ListTasks(TextView folder, std::vector<Text>& names) override;
  WinError ListFolders(TextView folder, std::vector<Text>& paths) override;
  WinError StopTask(TextView folder, TextView name) override;
  WinError DeleteTask(TextView folder, TextView name) override;
  WinError RunTask(TextView folder, TextView name, TextView parameters, bool use_run_ex,
                   int32_t flags, int32_t session, TextView account) override;

  struct Run {
    Text path, parameters;
    bool run_ex = false;
    int32_t flags = 0, session = 0;
    Text account;
  };

  // --- test helpers ---
  void SetAvailable(bool available) { available_ = available; }
  // The next registration fails with this HRESULT.
  void FailNextRegistration(WinError code) { fail_next_ = code; }
  // The next DeleteTask fails with this HRESULT.
  void FailNextDeletion(WinError code) { fail_next_delete_ = code; }
  void SetCallerProbe(std::function<SimCaller()> caller) { caller_ = std::move(caller); }
  // The task as registered at folder + "\" + name; nullopt when there is none.
  std::optional<platform::TaskRegistration> Find(TextView folder, TextView name) const;
  size_t Count() const { return tasks_.size(); }
  bool FolderExists(TextView path) const;
  const std::vector<Run>& Runs() const { return runs_; }
  // Names of tasks that were stopped, as folder + "\" + name, in order.
  const std::vector<Text>& Stopped() const { return stopped_; }

  // "PnYnMnWnDTnHnMnS" with at least one part: the scheduler's duration form.
  static bool IsDuration(TextView text);

 private:
  static Text Normal(TextView folder);
  static Text Key(TextView folder, TextView name);
  bool CallerMayRunHighest() const { return !caller_ || caller_().elevated_admin; }

  bool available_ = true;
  std::optional<WinError> fail_next_, fail_next_delete_;
  std::function<SimCaller()> caller_;
  std::map<Text, Text> folders_;                       // upper-cased path -> path as made
  std::map<Text, platform::TaskRegistration> tasks_;  // upper-cased path
  std::vector<Run> runs_;
  std::vector<Text> stopped_;
};

}  // namespace kvx::sim
