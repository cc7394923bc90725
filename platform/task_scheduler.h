// The Task Scheduler 2.0 service ("Schedule.Service": ITaskService and its
// folders, definitions and registered tasks). The engine fills in a whole
// registration; the backend sets each property on the scheduler's objects and
// registers the task in one go. Folder paths begin at the root ("\").
#pragma once

#include <cstdint>
#include <vector>

#include "core/text.h"
#include "platform/win_error.h"

namespace kvx::platform {

using text::Text;
using text::TextView;

namespace task_trigger {  // TASK_TRIGGER_TYPE2
constexpr int kNone = -1, kEvent = 0, kTime = 1, kDaily = 2, kWeekly = 3, kMonthly = 4,
              kMonthlyDow = 5, kIdle = 6, kRegistration = 7, kBoot = 8, kLogon = 9,
              kSessionStateChange = 11;
}
namespace task_action {  // TASK_ACTION_TYPE
constexpr int kNone = -1, kExec = 0, kEmail = 6, kMessage = 7;
}
namespace task_logon {  // TASK_LOGON_TYPE
constexpr int kNone = 0, kPassword = 1, kS4U = 2, kInteractiveToken = 3, kGroup = 4,
              kServiceAccount = 5, kInteractiveTokenOrPassword = 6;
}

// One task, with every property the engine sets. Empty texts are left unset.
struct TaskRegistration {
  Text folder = u"\\";  // must exist
  Text name;
  // RegistrationInfo
  Text description, author;
  // Principal
  Text principal_id, display_name, group_id, user_id;
  int logon_type = task_logon::kNone;
  bool run_level_highest = false;
  // Settings (Enabled, AllowDemandStart true; Compatibility 2)
  bool start_when_available = false;
  Text delete_expired_after;  // written even when empty
  Text execution_time_limit, restart_interval;
  int priority = 7;
  bool wake_to_run = false, disallow_start_on_batteries = false,
       stop_if_going_on_batteries = false, allow_hard_terminate = true, hidden = false;
  int multiple_instances = 2, restart_count = 0;
  bool run_only_if_idle = false;
  Text idle_duration, idle_wait_timeout;
  bool stop_on_idle_end = false, restart_on_idle = false;
  bool run_only_if_network = false;
  Text network_id, network_name;  // only with run_only_if_network
  // Trigger (at most one; its Enabled true). Which properties a kind carries
  // is the engine's choice: the backend sets what is not empty or not zero
  // for the kinds that have the property.
  int trigger_type = task_trigger::kNone;
  Text trigger_id, start_boundary, end_boundary, trigger_execution_time_limit;
  Text repetition_interval, repetition_duration;  // only with an interval
  bool repetition_stop_at_end = false;
  Text random_delay;  // time, daily, weekly, monthly, monthly by weekday
  Text delay;         // boot, logon, session state change
  Text trigger_user_id;  // logon, session state change
  int days_interval = 0, weeks_interval = 0;
  int days_of_week = 0, days_of_month = 0, months_of_year = 0, weeks_of_month = 0;
  bool run_on_last_day_of_month = false, run_on_last_week_of_month = false;
  int state_change = 0;
  // Action (at most one)
  int action_type = task_action::kNone;
  Text exe_path, exe_arguments, exe_working_folder;
  Text mail_server, mail_from, mail_reply_to, mail_to, mail_subject, mail_body, mail_attachment;
  Text message_body, message_title;
  // RegisterTaskDefinition's account and password; pass_credentials off
  // passes neither.
  bool pass_credentials = false;
  Text account, password;
};

class TaskScheduler {
 public:
  virtual ~TaskScheduler() = default;

  // The service object can be created.
  virtual bool Available() = 0;
  // Builds the definition, registers it (TASK_CREATE_OR_UPDATE) in its folder
  // and reads the task back. 0 when registered; failed_settings counts the
  // properties the scheduler refused, last_error holds the last failure's code.
  virtual WinError RegisterTask(const TaskRegistration& task, int& failed_settings,
                                int32_t& last_error) = 0;
  // The root folder's CreateFolder: path may hold several levels.
  virtual WinError CreateFolder(TextView path) = 0;
  // The root folder's DeleteFolder: only an empty folder goes.
  virtual WinError DeleteFolder(TextView path) = 0;
  // GetFolder: 0 when the folder exists.
  virtual WinError OpenFolder(TextView path) = 0;
  // GetTask: 0 when the folder holds the task.
  virtual WinError FindTask(TextView folder, TextView name) = 0;
  // Names of the folder's tasks, hidden ones included.
  virtual WinError ListTasks(TextView folder, std::vector<Text>& names) = 0;
  // Full paths of the folder's direct subfolders.
  virtual WinError ListFolders(TextView folder, std::vector<Text>& paths) = 0;
  // The registered task's Stop(0).
  virtual WinError StopTask(TextView folder, TextView name) = 0;
  virtual WinError DeleteTask(TextView folder, TextView name) = 0;
  // Run(parameters) when use_run_ex is off, else RunEx(parameters, flags,
  // session, account). An empty parameter text is passed as an empty value.
  virtual WinError RunTask(TextView folder, TextView name, TextView parameters, bool use_run_ex,
                           int32_t flags, int32_t session, TextView account) = 0;
};

}  // namespace kvx::platform
