#include "uninstaller/scheduled_tasks_undo.h"

#include "install/scheduled_tasks.h"

namespace kvx::uninstaller {
namespace {

constexpr char16_t kOpen[] = u"TASKSCHEDULERITEM:";
constexpr char16_t kClose[] = u"/TASKSCHEDULERITEM";

// The task is still in its folder; for a whole folder, any task is, or the
// folder cannot be listed.
bool StillThere(EngineContext& context, const install::TaskDeleteRequest& request) {
  platform::TaskScheduler& tasks = *context.platform.tasks;
  if (tasks.OpenFolder(request.folder) != 0) return false;
  const Text wanted = text::SimpleUpper(text::Trim(request.name));
  if (wanted != u"*.*" && wanted != u"*.*<RECURSIVE>") {
    return tasks.FindTask(request.folder, request.name) == 0;
  }
  std::vector<Text> names;
  return tasks.ListTasks(request.folder, names) != 0 || !names.empty();
}

void Delete(UninstallSession& session, const Text& definition) {
  install::TaskRequests requests;
  if (!install::ReadTaskBlock(session.context, definition, u"DELETE", u":", requests)) {
    return session.FailedStep(u" - ERROR: Could not read a task to delete");
  }
  const install::TaskDeleteRequest& request = requests.remove;
  if (install::RemoveTask(session.context, request.name, request.folder, request.no_stop)) {
    session.Log(u" - Deleted task: " + request.name);
  } else if (StillThere(session.context, request)) {
    session.FailedStep(u" - ERROR: Could not delete task: " + request.name);
  } else {
    session.Log(u" - Task already gone: " + request.name);
  }
}

void Create(UninstallSession& session, const Text& definition) {
  Text opened;
  if (!install::OpenTaskText(session.context, definition, opened)) {
    session.Log(u" - The task's password could not be read on this computer");
  }
  install::TaskRequests requests;
  if (!install::ReadTaskBlock(session.context, opened, u"CREATE", u":", requests)) {
    return session.FailedStep(u" - ERROR: Could not read a task to create");
  }
  const Text& name = requests.create.name;
  if (install::CreateTask(session.context, requests.create) == 0) {
    session.FailedStep(u" - ERROR: Could not create task: " + name + u" (error " +
                       text::FromInt(install::LastTaskError(session.context)) + u")");
  } else {
    session.Log(u" - Created task: " + name);
  }
}

void Run(UninstallSession& session, const Text& definition) {
  install::TaskRequests requests;
  if (!install::ReadTaskBlock(session.context, definition, u"RUN", u":", requests)) {
    return session.FailedStep(u" - ERROR: Could not read a task to run");
  }
  // A task that cannot run now leaves nothing behind: only the log tells.
  session.Log((install::RunTask(session.context, requests.run) ? u" - Ran task: "
                                                               : u" - Could not run task: ") +
              requests.run.name);
}

}  // namespace

std::vector<TaskBlock> TaskBlocks(const std::vector<Text>& later_lines) {
  std::vector<TaskBlock> blocks;
  TaskBlock* open = nullptr;
  for (const Text& raw : later_lines) {
    const Text line = text::Trim(raw);
    if (open == nullptr) {
      if (text::StartsWithNoCase(line, kOpen)) {
        blocks.push_back({text::SimpleUpper(text::Trim(line.substr(18))), Text()});
        open = &blocks.back();
      }
      continue;
    }
    if (text::StartsWithNoCase(line, kClose)) {
      open = nullptr;
      continue;
    }
    open->definition += (open->definition.empty() ? u"" : u"\r\n") + line;
  }
  // A block the file does not close is not trusted.
  if (open != nullptr) blocks.pop_back();
  return blocks;
}

void UndoScheduledTasks(UninstallSession& session) {
  const std::vector<TaskBlock> blocks = TaskBlocks(session.data.later_lines);
  if (blocks.empty()) return;
  if (!install::TaskSchedulerAvailable(session.context)) {
    return session.FailedStep(u" - ERROR: The Task Scheduler is not available: tasks not removed");
  }
  for (const TaskBlock& block : blocks) {
    if (block.action == u"UNINSTALLDELETE") {
      Delete(session, block.definition);
    } else if (block.action == u"UNINSTALLCREATE") {
      Create(session, block.definition);
    } else if (block.action == u"UNINSTALLRUN") {
      Run(session, block.definition);
    }
  }
}

}  // namespace kvx::uninstaller
