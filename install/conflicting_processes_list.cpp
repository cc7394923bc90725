#include <algorithm>

#include "core/path_parts.h"
#include "install/conflicting_processes.h"

namespace kvx::install {
namespace {

// XP x64 and Server 2003 x64 list names only: these names are the engine's
// own programs, which never count as the installed program.
constexpr const char16_t* kNeverMatchedByName[] = {
    u"SETUP.EXE",  u"SETUPPROGRAM.EXE",       u"ZSET1.EXE",
    u"ZSET2.EXE",  u"PROGRAMUPDATERMAIN.EXE", u"KVXINTERNETUPDATERX.EXE"};

bool ListsNamesOnly(const SystemFacts& system) {
  return system.Is64BitWindows && system.OsMajor == 5 && (system.OsMinor == 1 || system.OsMinor == 2);
}

// The process-ID way reads each process's first module; a 32-bit process
// cannot read a 64-bit one's, so 64-bit Windows is listed by a snapshot.
bool UseModuleListing(const SystemFacts& system, bool names_only) {
  if (system.OsMajor < 5 || (system.OsMajor == 5 && system.OsMinor == 0)) return true;
  return !system.Is64BitWindows && !names_only;
}

bool AlreadyToClose(const ProcessCheck& check, uint32_t id) {
  return std::any_of(check.ProcessesToClose.begin(), check.ProcessesToClose.end(),
                     [&](const ProcessToClose& entry) { return entry.id == id; });
}

bool MatchesByName(TextView path, const Text& listed_upper) {
  const Text name = text::ToUpper(text::Trim(text::LastComponentOf(path)));
  for (const char16_t* never : kNeverMatchedByName) {
    if (name == never) return false;
  }
  return listed_upper == name;
}

}  // namespace

bool ListRunningProcesses(EngineContext& context, ProcessCheck& check, bool names_only) {
  check.RunningProcesses.clear();
  check.ProcessesToClose.clear();
  const SystemFacts& system = context.system;
  if (system.OsPlatform != 2) return false;
  platform::Processes& processes = context.platform.processes;
  const bool privilege = system.OsMajor >= 5;
  if (privilege) processes.SetDebugPrivilege(true);
  std::vector<platform::ListedProcess> listed;
  if (UseModuleListing(system, names_only)) {
    processes.ListProcessesByModule(listed);
  } else {
    const bool full_paths = !names_only && system.OsMajor >= 6;
    processes.ListProcessesBySnapshot(
        full_paths ? platform::SnapshotImages::kFullPaths : platform::SnapshotImages::kNames,
        listed);
  }
  if (privilege) processes.SetDebugPrivilege(false);
  check.own_id = processes.CurrentProcessId();
  check.parent_id = 0;
  for (const platform::ListedProcess& process : listed) {
    // The snapshot already names the engine's parent; the module listing does not.
    if (process.id == check.own_id) check.parent_id = process.parent_id;
    if (process.image.empty()) continue;
    check.RunningProcesses.push_back(
        {process.image, process.id, process.parent_id, process.session, process.critical});
    if (process.id == check.own_id) check.own_session = process.session;
  }
  if (check.parent_id == 0) check.parent_id = processes.ParentProcessId();
  return !check.RunningProcesses.empty();
}

bool MayEnd(const ProcessCheck& check, const RunningProcess& process) {
  if (process.id == 0 || process.critical) return false;
  if (process.id == check.own_id || (check.parent_id != 0 && process.id == check.parent_id)) {
    return false;
  }
  // Only the user's own session: another session's programs are another user's.
  return check.own_session == platform::kNoSession || process.session == platform::kNoSession ||
         process.session == check.own_session;
}

bool FindRunningProcesses(EngineContext& context, ProcessCheck& check, TextView path,
                          bool folder_mode, bool short_paths) {
  if (check.RunningProcesses.empty()) return false;
  const size_t before = check.ProcessesToClose.size();
  const Text wanted = text::ToUpper(path);
  const bool by_name = !folder_mode && ListsNamesOnly(context.system);
  for (const RunningProcess& process : check.RunningProcesses) {
    Text image = process.image;
    if (short_paths && !folder_mode) {
      Text short_form;
      if (context.platform.files.GetShortPathName(image, short_form) == 0) image = short_form;
    }
    const Text upper = text::ToUpper(image);
    const bool matches = folder_mode ? upper.find(wanted) != text::npos
                                     : upper == wanted || (by_name && MatchesByName(path, upper));
    if (!matches || !MayEnd(check, process) || AlreadyToClose(check, process.id)) continue;
    check.ProcessesToClose.push_back({process.id, process.image});
  }
  return check.ProcessesToClose.size() > before;
}

bool CloseFoundProcesses(EngineContext& context, ProcessCheck& check, bool privilege_held) {
  if (check.ProcessesToClose.empty()) return false;
  const std::vector<ProcessToClose> to_close = check.ProcessesToClose;
  ListRunningProcesses(context, check, false);
  check.ProcessesToClose = to_close;
  platform::Processes& processes = context.platform.processes;
  if (!privilege_held) processes.SetDebugPrivilege(true);
  bool all_ended = true;
  for (const ProcessToClose& entry : check.ProcessesToClose) {
    auto running = std::find_if(check.RunningProcesses.begin(), check.RunningProcesses.end(),
                                [&](const RunningProcess& p) { return p.id == entry.id; });
    // Ended meanwhile; an ID that another program has taken over since is left alone.
    if (running == check.RunningProcesses.end() ||
        !text::EqualsNoCase(running->image, entry.image) || !MayEnd(check, *running)) {
      continue;
    }
    if (processes.TerminateProcessById(entry.id, 0) != platform::win_error::kSuccess) {
      all_ended = false;
    }
  }
  if (!privilege_held) processes.SetDebugPrivilege(false);
  return all_ended;
}

void ReportConflict(EngineContext& context, ProcessCheck& check, TextView path) {
  context.log.LogEvent(u"Interferring Process: " + Text(path));
  check.ConflictList += Text(path) + u"\r\n";
}

}  // namespace kvx::install
