// Links marked <NOUAC> start their program through a hidden scheduled task
// that runs elevated, so the user is not asked for elevation at each start.
// Before the task loop each such link gets a task item; after it, the links
// whose task was made exactly as described are pointed at the intermediary
// program in the program folder, which asks the Task Scheduler to run the
// task. A link whose task is missing or incomplete stays an ordinary link.
#include "checks/impersonation.h"
#include "core/run_decisions.h"
#include "fileio/access_rights.h"
#include "install/install_journal.h"
#include "install/links.h"
#include "install/links_internal.h"
#include "install/scheduled_tasks.h"
#include "install/split_command.h"

namespace kvx::install::links {
namespace {

using definition::TaskItem;

constexpr char16_t kIntermediaryName[] = u"KVXIntermediary.exe";
constexpr char16_t kIntermediaryType[] = u"INTERMEDIARY";
constexpr int kIntermediaryResource = 12;
constexpr size_t kLinksPerTask = 51;
constexpr char16_t kUninstallerTarget[] = u"<UNINSTALLPROGRAM>";

Text IntermediaryPath(const EngineContext& context) {
  return context.folders.ProgramFolder + u"\\" + kIntermediaryName;
}

bool IsUninstallerLink(const LinkItem& link) {
  return text::ToUpper(link.target) == kUninstallerTarget;
}

bool SameLink(const LinkItem& a, const LinkItem& b) {
  auto same = [](const Text& x, const Text& y) { return text::ToUpper(x) == text::ToUpper(y); };
  return same(a.name, b.name) && same(a.target, b.target) && same(a.arguments, b.arguments) &&
         same(a.icon_file, b.icon_file) && same(a.icon_index, b.icon_index) &&
         same(a.window_state, b.window_state);
}

bool AnyNoUacLink(const EngineContext& context) {
  for (const LinkItem& link : context.items.links) {
    if (link.no_uac) return true;
  }
  return false;
}

// Whether a standard user could replace what the task would start from the
// program folder (the folder, or one above it, lets users write or rename):
// an elevated task must then not be made, since a click on the link would run
// that user's program elevated.
bool ProgramFolderOpenToUsers(EngineContext& context) {
  const Text& folder = context.folders.ProgramFolder;
  if (!fileio::FolderOpenToNonAdministrators(context.files.fs(), folder)) return false;
  context.log.LogEvent(u"The program folder can be changed by users who are not administrators, "
                       u"so no elevated tasks are made for links: " + folder);
  return true;
}

// Only an administrator can register a task that runs elevated; for a
// standard user's elevated install the definition must allow it.
bool TasksWanted(EngineContext& context) {
  if (context.system.OsMajor < 6 || !context.account.IsAdmin) return false;
  if (checks::ImpersonationWanted(context) && !context.settings.LINKUACADMIN) return false;
  if (!AnyNoUacLink(context) || ProgramFolderOpenToUsers(context)) return false;
  return TaskSchedulerAvailable(context);
}

// The prepared item that serves an identical link and still has room.
TaskItem* ItemForSameLink(EngineContext& context, const LinkItem& link) {
  for (TaskItem& item : context.blocks.tasks) {
    if (item.link_indexes.empty() || item.link_indexes.size() >= kLinksPerTask) continue;
    if (SameLink(context.items.links[item.link_indexes.front()], link)) return &item;
  }
  return nullptr;
}

Text FreeTaskName(const Text& wanted, std::vector<Text>& used) {
  auto taken = [&](const Text& name) {
    const Text key = text::ToUpper(text::Trim(name));
    return std::find(used.begin(), used.end(), key) != used.end();
  };
  Text name = wanted;
  for (int n = 2; taken(name); ++n) name = wanted + u" - " + text::FromInt(n);
  used.push_back(text::ToUpper(text::Trim(name)));
  return name;
}

struct TaskAction {
  Text program, arguments, working_folder;
};

Text WithArguments(const Text& start, const Text& arguments) {
  return arguments.empty() ? start : start + u" " + arguments;
}

// What the task starts: through the intermediary (method 0) or the command
// interpreter (method 2), in the target's folder; any other method starts
// the target itself.
TaskAction ActionFor(const EngineContext& context, const LinkItem& link) {
  Text target = link.target;
  Text arguments = link.arguments;
  if (IsUninstallerLink(link)) {
    target = UninstallerPath(context);
    arguments = context.records.UninstallDataPath;
  }
  const Text quoted = u"\"" + target + u"\"";
  switch (context.settings.LINKUACMETHOD) {
    case 0:
      return {IntermediaryPath(context), WithArguments(u"/FTS:" + quoted, arguments),
              SplitCommand(target).folder};
    case 2:
      return {context.folders.SystemFolder + u"\\cmd.exe",
              WithArguments(u"/c start \"\" /I /B " + quoted, arguments),
              SplitCommand(target).folder};
    default:
      return {target, arguments, Text()};
  }
}

Text TaskText(const EngineContext& context, const LinkItem& link, const Text& task_name) {
  const Text& program_name = context.settings.NAME;
  const TaskAction action = ActionFor(context, link);
  const Text lines[] = {
      u"TaskName:" + task_name,
      u"TaskDesc:Helper task used to start " + link.name +
          u".  It is only run on demand and is required for proper operation - do not delete.",
      u"TaskFolder:\\" + program_name,
      u"TaskAuthor:" + program_name + u" Setup",
      u"ActionEXE:" + action.program,
      u"ActionEXEArgs:" + action.arguments,
      u"ActionEXEWorkingDirectory:" + action.working_folder,
      u"ExecutionTimeLimit:PT0S",
      u"MultipleInstances:0",
      u"LogonType:TASK_LOGON_INTERACTIVE_TOKEN",
      u"Hidden:True",
      u"RunElevated:True",
      u"NoBatteryStart:False",
  };
  Text text;
  for (const Text& line : lines) text += u"\r\n" + line;
  return text;
}

bool SameBytes(EngineContext& context, const Text& path, const std::vector<uint8_t>& bytes) {
  auto& files = context.files;
  if (bytes.empty() || files.FileLenU(path) != static_cast<int64_t>(bytes.size())) return false;
  const int slot = files.FreeFileU();
  files.OpenForBinaryInput(path, slot);
  const std::vector<uint8_t> written = files.GetBytesU(slot, bytes.size());
  files.CloseU(slot);
  return written == bytes;
}

// The resource written out and read back whole; a partial file goes again.
bool WriteIntermediary(EngineContext& context, const Text& path) {
  std::vector<uint8_t> bytes;
  if (context.platform.system.LoadNamedTypeResource(kIntermediaryType, kIntermediaryResource,
                                                    bytes) != 0) {
    return false;
  }
  try {
    context.files.WriteBinaryFile(path, bytes);
    if (SameBytes(context, path, bytes)) return true;
  } catch (const FileError&) {
  }
  try {
    if (context.files.FileExistsU(path)) context.files.Kill(path);
  } catch (const FileError&) {
  }
  return false;
}

void PointAtTask(EngineContext& context, LinkItem& link, const Text& task_name) {
  const Text task = task_name + u",\\" + context.settings.NAME;
  if (IsUninstallerLink(link)) {
    link.target = UninstallerPath(context);
    if (text::ToUpper(link.icon_file) == kUninstallerTarget) {
      link.icon_file = link.target;
      link.icon_index = u"0";
    }
    link.window_state = u"5";
    link.arguments = u"/U:" + task + u" /Z:" + context.records.UninstallDataNumber;
  } else {
    if (link.icon_file.empty()) {
      link.icon_file = link.target;
      link.icon_index = u"0";
    }
    Text own_arguments = link.arguments;
    if (text::ToUpper(text::Trim(own_arguments)) == u"$(ARG0)") own_arguments.clear();
    link.arguments = WithArguments(u"/R:" + task + u" /A:" + link.target, own_arguments);
  }
  link.target = IntermediaryPath(context);
}

}  // namespace

void PrepareNoUacTasks(EngineContext& context) {
  if (!TasksWanted(context)) return;
  const bool for_user = checks::ImpersonationWanted(context);
  std::vector<Text> used_names;
  auto& links = context.items.links;
  for (size_t index = 0; index < links.size(); ++index) {
    const LinkItem& link = links[index];
    if (!link.no_uac) continue;
    if (TaskItem* same = ItemForSameLink(context, link)) {
      same->link_indexes.push_back(index);
      continue;
    }
    TaskItem item;
    item.name = u"CREATE";
    // NADOWHERE 0 makes the task loop act in the logged-on user's identity
    // when the engine works for that user; 1 keeps the engine's own.
    item.nado_where = for_user ? 0 : 1;
    item.task_name = FreeTaskName(link.name, used_names);
    item.definition = TaskText(context, link, item.task_name);
    item.link_indexes.push_back(index);
    context.blocks.tasks.push_back(std::move(item));
    context.settings.NoUacTasksPrepared = true;
  }
}

bool ExtractIntermediary(EngineContext& context) {
  const Text path = IntermediaryPath(context);
  const bool existed = context.files.FileExistsU(path);
  try {
    if (existed) context.files.Kill(path);
  } catch (const FileError&) {
  }
  context.log.LogEvent(u"Extract the KVXIntermediary program to the program folder");
  if (!existed) JournalLine(context, journal::kNewFile, path);
  if (!WriteIntermediary(context, path)) {
    context.log.LogEvent(
        u"ERROR: Extracting KVXIntermediary program to program folder. Any <NOUAC> "
        u"Links/Shortcuts will NOT point to task scheduler items.");
    return false;
  }
  context.log.LogEvent(u"Success extracting KVXIntermediary program to program folder");
  auto& files = context.records.UninstallFiles;
  if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
  return true;
}

void RepointNoUacLinks(EngineContext& context) {
  if (!context.settings.NoUacTasksPrepared) return;
  context.log.LogEvent(
      u"BEGIN modifying <NOUAC> links to point to KVXIntermediary.exe (to run created tasks)");
  if (!ExtractIntermediary(context)) return;
  auto& links = context.items.links;
  for (const TaskItem& item : context.blocks.tasks) {
    if (item.link_indexes.empty()) continue;
    if (!item.created) {
      context.log.LogEvent(
          u"Warning: Because a successful task scheduler task could not be created for " +
          links[item.link_indexes.front()].name +
          u", the link/shortcut created will be the original one specified (i.e. the <NOUAC> "
          u"tag has no effect).");
      continue;
    }
    for (const size_t index : item.link_indexes) {
      LinkItem& link = links[index];
      // Without uninstall support the shortcut phase skips the uninstaller link.
      if (IsUninstallerLink(link) && UninstallerName(context.settings).empty()) continue;
      PointAtTask(context, link, item.task_name);
    }
  }
  context.log.LogEvent(
      u"END modifying <NOUAC> links to point to KVXIntermediary.exe (to run created tasks)");
  context.log.LogLine(u"");
}

}  // namespace kvx::install::links
