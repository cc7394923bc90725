// The two passes over the definition's TASKSCHEDULERITEM blocks: tasks
// created and deleted before the shortcuts, tasks run after the uninstall
// data file is written. Created tasks are recorded for the uninstaller.
#include "checks/impersonation.h"
#include "install/install_sequence_internal.h"
#include "install/scheduled_tasks.h"

namespace kvx::install::sequence {
namespace {

using definition::TaskItem;

// Trimmed and upper-cased, so " create " and "Create" both read as CREATE; an empty name stays
// empty, which the create/delete pass treats as CREATE.
Text ActionOf(const TaskItem& item) { return text::SimpleUpper(text::Trim(item.name)); }

// These blocks are left for the uninstaller; the create/delete pass filters them out, and the run
// pass never sees them because it takes only RUN.
bool IsUninstallAction(const Text& action) {
  return action == u"UNINSTALLCREATE" || action == u"UNINSTALLDELETE" ||
         action == u"UNINSTALLRUN";
}

// APPLIESTO 1 is for administrators only, 2 for everyone else.
bool Skipped(const EngineContext& context, const TaskItem& item) {
  // Example: applies_to 1 on a non-admin account is skipped, and applies_to 2 on an admin account
  // is skipped; any other value, such as 0, is processed for both.
  const bool admin = context.account.IsAdmin;
  return (item.applies_to == 1 && !admin) || (item.applies_to == 2 && admin);
}

// The service must answer; Windows before Vista has none to ask.
bool SchedulerReady(EngineContext& context) {
  // A major version below 6 is logged as the service being unavailable, not as an error; on newer
  // systems a service that does not answer is an ERROR.
  if (context.system.OsMajor < 6) {
    context.log.LogEvent(u"Task Scheduler 2.0 service is not available on your OS.");
    return false;
  }
  if (!TaskSchedulerAvailable(context)) {
    context.log.LogEvent(
        u"ERROR: Task scheduler service expected on your OS, but is either not running or not "
        u"available.");
    return false;
  }
  return true;
}

// The elevated install of a standard user acts in that user's identity unless
// the item asks for the administrator's (NADOWHERE 1).
class ItemIdentity {
 public:
  // Impersonation starts only when it is wanted, the item does not ask for NADOWHERE 1, and none
  // is running yet; started_ records this so the destructor ends only what this object began,
  // leaving an outer impersonation in place.
  ItemIdentity(EngineContext& context, const TaskItem& item) : context_(context) {
    started_ = checks::ImpersonationWanted(context) && item.nado_where != 1 &&
               !checks::Impersonating(context);
    if (started_) checks::StartImpersonation(context);
  }
  ~ItemIdentity() {
    if (started_) checks::EndImpersonation(context_);
  }
  // Not copyable, so the impersonation this object started is ended exactly once.
  ItemIdentity(const ItemIdentity&) = delete;
  ItemIdentity& operator=(const ItemIdentity&) = delete;

 private:
  EngineContext& context_;
  bool started_ = false;
};

// The block's lines go to the log with passwords masked.
bool ReadLogged(EngineContext& context, const TaskItem& item, TextView action,
                TaskRequests& requests) {
  context.log.LogEvent(u"BEGIN TASK INFO");
  // Only the masked copy reaches the log; the unmasked item.definition is what gets parsed below.
  Text rest = MaskedTaskText(item.definition);
  // A leading line break is dropped so the log gets no empty first line; a last line without CR LF
  // is still logged, because substr with npos takes the rest.
  if (text::StartsWith(rest, u"\r\n")) rest = rest.substr(2);
  while (!rest.empty()) {
    const size_t end = rest.find(u"\r\n");
    context.log.LogLine(rest.substr(0, end));
    if (end == Text::npos) break;
    rest = rest.substr(end + 2);
  }
  context.log.LogEvent(u"END TASK INFO");
  context.log.LogLine(u"");
  return ReadTaskBlock(context, item.definition, action, u":", requests);
}

// " - Reading <action> Task info", the block, and on failure the error line
// that names the item's number.
bool ReadItem(EngineContext& context, const TaskItem& item, TextView action, size_t number,
              TextView failure, TaskRequests& requests) {
  context.log.LogEvent(u"Reading " + Text(action) + u" Task info");
  if (ReadLogged(context, item, action, requests)) return true;
  context.log.LogEvent(Text(failure) + u" (TaskSchedulerBlock:" + text::FromInt(number) + u")");
  return false;
}

void RecordForUninstall(EngineContext& context, const TaskDefinition& task) {
  // The entry names the identity in force while the task was created: NON-ADMIN whenever
  // impersonation is running, whether this item's ItemIdentity or an outer caller started it.
  const Text where = checks::Impersonating(context) ? u"NADoWhere:NON-ADMIN" : u"NADoWhere:ADMIN";
  context.records.UninstallTasks.push_back(
      {u"UNINSTALLDELETE",
       where + u"\r\nTaskName:" + task.name + u"\r\nTaskFolder:" + task.folder});
}

void CreateItem(EngineContext& context, TaskItem& item, size_t number) {
  auto& log = context.log;
  TaskRequests requests;
  if (!ReadItem(context, item, u"CREATE", number, u"ERROR: Reading CREATE Task info", requests)) {
    return;
  }
  const Text& name = requests.create.name;
  log.LogEvent(u"Creating Task (Name: " + name + u")");
  // Result 1 is full success; 2 means the task exists with some settings not applied, so it is
  // still recorded for uninstall but created stays false; any other result is not recorded.
  const int result = CreateTask(context, requests.create);
  if (result == 1) {
    log.LogEvent(u"Success Creating Task (Name: " + name + u")");
    item.created = true;
    RecordForUninstall(context, requests.create);
  } else if (result == 2) {
    log.LogEvent(u"ERROR: (Partial) Creating Task (Name: " + name +
                 u").  The task was seemingly created, but may not be as expected - one or more "
                 u"settings used did not work correctly. If you are the developer, please "
                 u"double-check the format of all of your settings as there is likely a mistake.");
    RecordForUninstall(context, requests.create);
  } else {
    log.LogEvent(u"ERROR: Creating Task (Name: " + name + u").  Task not created.");
  }
}

void DeleteItem(EngineContext& context, const TaskItem& item, size_t number) {
  auto& log = context.log;
  TaskRequests requests;
  if (!ReadItem(context, item, u"DELETE", number, u"ERROR: Reading DELETE Task info", requests)) {
    return;
  }
  const TaskDeleteRequest& request = requests.remove;
  log.LogEvent(u"Deleting Task (Name: " + request.name + u")");
  if (RemoveTask(context, request.name, request.folder, request.no_stop)) {
    log.LogEvent(u"Success Deleting Task (Name: " + request.name + u")");
  } else {
    log.LogEvent(u"ERROR: Deleting Task (Name: " + request.name +
                 u"). The task was either not found or could not be deleted.");
  }
}

void RunItem(EngineContext& context, const TaskItem& item, size_t number) {
  auto& log = context.log;
  TaskRequests requests;
  if (!ReadItem(context, item, u"RUN", number, u"ERROR: Reading RUN Task", requests)) return;
  const Text& name = requests.run.name;
  log.LogEvent(u"Running Task (Name: " + name + u")");
  if (RunTask(context, requests.run)) {
    log.LogEvent(u"Success Running Task (Name: " + name + u")");
  } else {
    log.LogEvent(u"ERROR: Running Task (Name: " + name +
                 u"). The task was either not found or else could not be run right now.");
  }
}

// Two passes with the same filters, so the logged total matches the items handled. An item's
// number is its position in the whole list plus one: if the first two blocks are skipped, the
// third is still reported as TaskSchedulerBlock:3.
template <typename Wanted, typename Carry>
void Loop(EngineContext& context, TextView heading, Wanted&& wanted, Carry&& carry) {
  auto& items = context.blocks.tasks;
  // With no task blocks the heading is not logged at all; otherwise the scheduler check runs
  // inside the heading, so its message appears under it.
  if (items.empty()) return;
  Bracketed(context, heading, [&] {
    if (!SchedulerReady(context)) return;
    size_t total = 0;
    for (const TaskItem& item : items) {
      if (!Skipped(context, item) && wanted(ActionOf(item))) ++total;
    }
    context.log.LogEvent(u"Total number of tasks to process: " + text::FromInt(total));
    for (size_t i = 0; i < items.size(); ++i) {
      TaskItem& item = items[i];
      const Text action = ActionOf(item);
      if (Skipped(context, item) || !wanted(action)) continue;
      // Scoped to one item, so any impersonation ends before the next item starts.
      ItemIdentity identity(context, item);
      carry(item, action, i + 1);
    }
  });
}

}  // namespace

void ProcessTaskCreateDeleteLoop(EngineContext& context) {
  Loop(
      context, u"Processing Task Scheduler CREATE/DELETE Tasks",
      [](const Text& action) { return action != u"RUN" && !IsUninstallAction(action); },
      [&](TaskItem& item, const Text& action, size_t number) {
        // An empty action counts as CREATE. Any other name that is not RUN or an uninstall action
        // passes the filter and is counted in the total, but nothing is done for it here.
        if (action.empty() || action == u"CREATE") {
          CreateItem(context, item, number);
        } else if (action == u"DELETE") {
          DeleteItem(context, item, number);
        }
      });
}

// Takes only RUN items; it runs in a later phase than the create/delete pass.
void ProcessTaskRunLoop(EngineContext& context) {
  Loop(
      context, u"Processing Task Scheduler RUN Tasks",
      [](const Text& action) { return action == u"RUN"; },
      [&](const TaskItem& item, const Text&, size_t number) { RunItem(context, item, number); });
}

}  // namespace kvx::install::sequence
