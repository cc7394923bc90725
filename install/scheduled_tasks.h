// Scheduled tasks described as key lines ("TaskName:..." one per line, CR LF
// between them): reading such a text into a task definition or a delete or
// run request, and carrying it out through the Task Scheduler. The task
// blocks of the definition, the engine's own helper tasks and the
// uninstaller share them.
#pragma once

#include <cstdint>

#include "core/engine_context.h"

namespace kvx::install {

struct TaskDefinition {
  text::Text name, description, folder, author;
  int action_type = 0;  // 0 exec, 6 e-mail, 7 message
  text::Text exe_path, exe_args, exe_folder;
  text::Text message_text, message_title;
  text::Text mail_server, mail_from, mail_reply_to, mail_to, mail_subject, mail_body,
      mail_attachment;
  int logon_type = 0;
  text::Text group_id, user_id, password;
  bool hidden = false, run_elevated = false, run_elevated_create_anyway = false,
       wake_to_run = false;
  text::Text delete_expired_after, execution_time_limit;
  int priority = 0;  // 0: the scheduler's 7
  bool block_hard_terminate = false, no_battery_start = false, stop_if_going_on_battery = false,
       start_when_available = false, run_only_if_idle = false;
  text::Text idle_duration, idle_wait_timeout;
  bool stop_on_idle_end = false, restart_on_idle = false;
  int multiple_instances = 2, restart_count = 0;
  text::Text restart_interval;
  bool run_only_if_network = false;
  text::Text network_name, network_id;
  int trigger_type = -1;  // no trigger
  text::Text start_time, stop_time, repeat_interval, repeat_duration;
  bool repeat_stop_at_end = false;
  int days_interval = 0, weeks_interval = 0;
  int days_of_week = 0, days_of_month = 0, months_of_year = 0, weeks_of_month = 0;
  bool run_on_last_day_of_month = false, run_on_last_week_of_month = false;
  text::Text trigger_delay, trigger_user_id;
  int state_change = 0;
};

struct TaskDeleteRequest {
  text::Text name;            // a task, "*.*" or "*.*<RECURSIVE>"
  text::Text folder = u"\\";
  bool no_stop = false;
};

struct TaskRunRequest {
  text::Text name;
  text::Text folder = u"\\";
  text::Text parameters;
  int32_t session_id = -99;  // -1 the console session, -99 none
  int32_t flags = 0;
  text::Text account;
};

// The three records one block may fill; reading resets all of them.
struct TaskRequests {
  TaskDefinition create;
  TaskDeleteRequest remove;
  TaskRunRequest run;
};

// True when the "Schedule.Service" object can be created.
bool TaskSchedulerAvailable(EngineContext& context);

// Reads a key-line text for its action: "" or "CREATE" fill the definition,
// "DELETE" the delete request, "RUN" the run request; another action fails.
// A value that does not convert fails the whole read.
bool ReadTaskBlock(EngineContext& context, text::TextView block, text::TextView action,
                   text::TextView separator, TaskRequests& requests);
// The create action only, for callers that build their own definition texts.
bool ReadTaskBlock(EngineContext& context, text::TextView block, text::TextView action,
                   text::TextView separator, TaskDefinition& definition);

// 1 created, 2 created with at least one setting refused, 0 not created. Each
// failed step leaves its code in LastTaskError.
int CreateTask(EngineContext& context, const TaskDefinition& definition);

// Deletes a task, every task of a folder ("*.*") or also those of two levels
// of subfolders ("*.*<RECURSIVE>"); Microsoft's folders and, for "*.*", the
// root are refused. Emptied folders go.
bool RemoveTask(EngineContext& context, text::TextView name, text::TextView folder, bool no_stop);

bool RunTask(EngineContext& context, const TaskRunRequest& request);

// The error of the last failed scheduler step of the run.
int32_t LastTaskError(const EngineContext& context);

// A definition text with every password value replaced, for the log.
text::Text MaskedTaskText(text::TextView block);

// The definition text as the uninstall data file keeps it: a password the
// uninstaller needs to create the task again is sealed for this computer
// ("PWPROTECTED:" + hex); any other is left out.
text::Text TaskTextForUninstall(const EngineContext& context, text::TextView action,
                                text::TextView block);
// The text with a sealed password opened again ("PW:"); false when it cannot
// be opened (then it is left out).
bool OpenTaskText(EngineContext& context, text::TextView block, text::Text& opened);

}  // namespace kvx::install
