/*
 * Simulates the Task Scheduler in memory, keeping folders in folders_ (upper-cased path to the
 * path as made) and tasks in tasks_ (upper-cased "folder\name" key to the registration as kept).
 * Every overridden service call first checks available_ and answers file-not-found when it is off.
 * Paths go through Normal for one leading backslash and no trailing one, then through SimpleUpper,
 * so lookups ignore case while listings return the case a caller used. One-shot codes in
 * fail_next_ and fail_next_delete_ let a test force a failure, and accepted runs and stops are
 * recorded for tests to read.
 */
#include "platform/sim/sim_task_scheduler.h"

namespace kvx::sim {

namespace {
constexpr WinError kAccessDeniedResult = 0x80070005;  // E_ACCESSDENIED
constexpr WinError kFileNotFoundResult = 0x80070002;
constexpr WinError kAlreadyExistsResult = 0x800700B7;
constexpr WinError kNotEmptyResult = 0x80070091;     // ERROR_DIR_NOT_EMPTY
constexpr WinError kInvalidArgResult = 0x80070057;   // E_INVALIDARG
constexpr WinError kInvalidValueResult = 0x80041318;  // SCHED_E_INVALIDVALUE

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Parent folder of a normalized path: "\A\B" gives "\A", while "\A" (slash at 0) or a path without
// any backslash gives the root.
Text Parent(const Text& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == 0 || slash == Text::npos ? Text(u"\\") : path.substr(0, slash);
}
}  // namespace

// Seeds the root so FolderExists("\") holds and tasks can be registered there from the start; the
// root's key and path are the same text.
SimTaskScheduler::SimTaskScheduler() { folders_[u"\\"] = u"\\"; }

// Walks number-unit pairs after the "P", switching unit sets at "T". For example "PT5M": the T
// sets in_time, digit 5 is read, M is among HMS, and the end is reached with any set, so true.
// "P1H" fails because H is not a date unit.
bool SimTaskScheduler::IsDuration(TextView text) {
  if (text.size() < 3 || text[0] != u'P') return false;
  bool in_time = false, any = false;
  size_t i = 1;
  while (i < text.size()) {
    if (text[i] == u'T') {
      if (in_time) return false;
      in_time = true;
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // Refuses a unit with no digits before it ("PTM") and digits with no unit after them ("P5").
    if (i == start || i == text.size()) return false;
    const char16_t unit = text[i++];
    const TextView units = in_time ? TextView(u"HMS") : TextView(u"YMWD");
    if (units.find(unit) == TextView::npos) return false;
    any = true;
  }
  // A trailing "T" with no time part, as in "P1DT", is refused.
  return any && text.back() != u'T';
}

// Strips trailing backslashes but keeps a lone root, then adds a leading one when missing: "A\B\"
// gives "\A\B", and both "" and "\\" give "\". Case is kept.
Text SimTaskScheduler::Normal(TextView folder) {
  Text path(folder);
  while (path.size() > 1 && path.back() == u'\\') path.pop_back();
  if (path.empty() || path.front() != u'\\') path.insert(path.begin(), u'\\');
  return path;
}

Text SimTaskScheduler::Key(TextView folder, TextView name) {
  Text path = Normal(folder);
  // The root already ends in a backslash, so folder "\" with name "Job" gives "\JOB" and folder
  // "\Kvx" gives "\KVX\JOB".
  if (path.back() != u'\\') path += u'\\';
  return text::SimpleUpper(path + Text(name));
}

bool SimTaskScheduler::FolderExists(TextView path) const {
  return folders_.count(text::SimpleUpper(Normal(path))) != 0;
}

// Works in a fixed order: reset the count, check availability, apply a forced failure, scrub
// durations on a copy, check folder, name and privileges, then store. last_error is written only
// on a failure, and a refused duration's code stays in it even when the call returns 0.
WinError SimTaskScheduler::RegisterTask(const platform::TaskRegistration& task,
                                        int& failed_settings, int32_t& last_error) {
  failed_settings = 0;
  if (!available_) return last_error = static_cast<int32_t>(kFileNotFoundResult);
  auto refuse = [&](WinError code) {
    last_error = static_cast<int32_t>(code);
    return code;
  };
  // Consumed only once the service is available, so while unavailable a forced failure stays armed
  // for a later call.
  if (fail_next_) {
    const WinError code = *fail_next_;
    fail_next_.reset();
    return refuse(code);
  }
  // A copy, because refused durations are cleared from it; Find later returns this copy.
  platform::TaskRegistration kept = task;
  // A duration outside the scheduler's form is refused when it is set; the
  // task goes on without it.
  for (Text* duration :
       {&kept.execution_time_limit, &kept.restart_interval, &kept.idle_duration,
        &kept.idle_wait_timeout, &kept.trigger_execution_time_limit, &kept.repetition_interval,
        &kept.repetition_duration, &kept.random_delay, &kept.delay}) {
    if (!duration->empty() && !IsDuration(*duration)) {
      duration->clear();
      ++failed_settings;
      last_error = static_cast<int32_t>(kInvalidValueResult);
    }
  }
  // Treated like the durations above; each refused property adds one, so two bad values give
  // failed_settings 2, counted even if the folder check then refuses the task.
  if (!kept.delete_expired_after.empty() && !IsDuration(kept.delete_expired_after)) {
    kept.delete_expired_after.clear();
    ++failed_settings;
    last_error = static_cast<int32_t>(kInvalidValueResult);
  }
  if (!FolderExists(task.folder)) return refuse(kFileNotFoundResult);
  // A backslash in the name would let a key reach into a subfolder, so it is refused.
  if (task.name.empty() || task.name.find(u'\\') != Text::npos) return refuse(kInvalidArgResult);
  // Compared upper-cased, so "system" counts as well; CallerMayRunHighest is true when no caller
  // probe is set.
  const bool as_system = text::SimpleUpper(task.user_id) == u"SYSTEM";
  if ((task.run_level_highest || as_system) && !CallerMayRunHighest()) {
    return refuse(kAccessDeniedResult);
  }
  kept.folder = Normal(task.folder);
  // Assigning to the map replaces a task with the same key, the create-or-update behaviour; the
  // stored folder keeps the caller's case.
  tasks_[Key(task.folder, task.name)] = kept;
  return 0;
}

WinError SimTaskScheduler::CreateFolder(TextView path) {
  if (!available_) return kFileNotFoundResult;
  const Text normal = Normal(path);
  if (FolderExists(normal)) return kAlreadyExistsResult;
  // Every missing level is made, as the service does.
  if (normal.find(u"\\\\") != Text::npos) return kInvalidArgResult;
  // Adds each prefix ending before a backslash, then the whole path: "\A\B" adds "\A" and then
  // "\A\B". emplace keeps an existing entry and its original case.
  for (size_t at = normal.find(u'\\', 1);; at = normal.find(u'\\', at + 1)) {
    const Text walk = normal.substr(0, at);
    folders_.emplace(text::SimpleUpper(walk), walk);
    if (at == Text::npos) break;
  }
  return 0;
}

WinError SimTaskScheduler::DeleteFolder(TextView path) {
  if (!available_) return kFileNotFoundResult;
  const Text normal = Normal(path);
  if (normal == u"\\") return kInvalidArgResult;
  const Text upper = text::SimpleUpper(normal);
  if (!folders_.count(upper)) return kFileNotFoundResult;
  // The added backslash keeps a sibling like "\AB" from counting as inside "\A".
  const Text inside = upper + u"\\";
  for (const auto& [key, _] : folders_)
    if (text::StartsWith(key, inside)) return kNotEmptyResult;
  for (const auto& [key, _] : tasks_)
    if (text::StartsWith(key, inside)) return kNotEmptyResult;
  folders_.erase(upper);
  return 0;
}

WinError SimTaskScheduler::OpenFolder(TextView path) {
  if (!available_) return kFileNotFoundResult;
  return FolderExists(path) ? 0 : kFileNotFoundResult;
}

WinError SimTaskScheduler::FindTask(TextView folder, TextView name) {
  if (!available_) return kFileNotFoundResult;
  return tasks_.count(Key(folder, name)) ? 0 : kFileNotFoundResult;
}

WinError SimTaskScheduler::ListTasks(TextView folder, std::vector<Text>& names) {
  names.clear();
  if (!available_) return kFileNotFoundResult;
  if (!FolderExists(folder)) return kFileNotFoundResult;
  const Text normal = Normal(folder);
  for (const auto& [key, task] : tasks_) {
    // Stored folders keep their case, so both sides are upper-cased; names come out in key order.
    if (text::SimpleUpper(task.folder) == text::SimpleUpper(normal)) names.push_back(task.name);
  }
  return 0;
}

WinError SimTaskScheduler::ListFolders(TextView folder, std::vector<Text>& paths) {
  paths.clear();
  if (!available_) return kFileNotFoundResult;
  if (!FolderExists(folder)) return kFileNotFoundResult;
  const Text upper = text::SimpleUpper(Normal(folder));
  for (const auto& [key, path] : folders_) {
    // Only direct children match, since "\A\B\C" has parent "\A\B"; the root is skipped because
    // its parent is itself.
    if (key != u"\\" && text::SimpleUpper(Parent(path)) == upper) paths.push_back(path);
  }
  return 0;
}

WinError SimTaskScheduler::StopTask(TextView folder, TextView name) {
  if (!available_) return kFileNotFoundResult;
  auto found = tasks_.find(Key(folder, name));
  if (found == tasks_.end()) return kFileNotFoundResult;
  // Recorded as the upper-cased key, not as the caller spelled it.
  stopped_.push_back(Key(folder, name));
  return 0;
}

WinError SimTaskScheduler::DeleteTask(TextView folder, TextView name) {
  if (!available_) return kFileNotFoundResult;
  auto found = tasks_.find(Key(folder, name));
  if (found == tasks_.end()) return kFileNotFoundResult;
  // Consumed only when the task exists; a missing task answers file-not-found and leaves it armed.
  if (fail_next_delete_) {
    const WinError code = *fail_next_delete_;
    fail_next_delete_.reset();
    return code;
  }
  const bool as_system = text::SimpleUpper(found->second.user_id) == u"SYSTEM";
  // Uses the stored registration, so a highest-privilege or SYSTEM task needs an elevated caller
  // to delete.
  if ((found->second.run_level_highest || as_system) && !CallerMayRunHighest()) {
    return kAccessDeniedResult;
  }
  tasks_.erase(found);
  return 0;
}

WinError SimTaskScheduler::RunTask(TextView folder, TextView name, TextView parameters,
                                   bool use_run_ex, int32_t flags, int32_t session,
                                   TextView account) {
  if (!available_) return kFileNotFoundResult;
  if (tasks_.find(Key(folder, name)) == tasks_.end()) return kFileNotFoundResult;
  // TASK_RUN_USE_SESSION_ID needs a session to run in.
  if (use_run_ex && (flags & 4) != 0 && session < 0) return kInvalidArgResult;
  runs_.push_back({Key(folder, name), Text(parameters), use_run_ex, flags, session,
                   Text(account)});
  return 0;
}

std::optional<platform::TaskRegistration> SimTaskScheduler::Find(TextView folder,
                                                                 TextView name) const {
  auto found = tasks_.find(Key(folder, name));
  if (found == tasks_.end()) return std::nullopt;
  return found->second;
}

}  // namespace kvx::sim
