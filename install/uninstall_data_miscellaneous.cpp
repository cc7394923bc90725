// <MISCELLANEOUS> section of the uninstall data file.
#include "install/uninstall_data_internal.h"
#include "core/run_decisions.h"
#include "install/scheduled_tasks.h"

namespace kvx::install::uninstall_data {
namespace {

// An empty value leaves out the whole line, key included.
void AddIfSet(LineSink& lines, TextView key, const Text& value) {
  if (!value.empty()) lines.Add(Text(key) + value);
}

// Named only while the run's set holds backups for the uninstaller to put back.
void AddSetNumber(LineSink& lines, TextView key, const BackupSet& set) {
  // Example: a set with number 3 and count 0 writes nothing; number 3 with count 5 writes key +
  // "3".
  if (set.number != 0 && set.count > 0) lines.Add(Text(key) + text::FromInt(set.number));
}

void AddLanguage(const EngineContext& context, LineSink& lines) {
  const Text& name = context.language_name;
  lines.Add(u"LANGUAGE:" + text::FromInt(context.language.series));
  lines.Add(u"LANGUAGENAME:" + name);
  const Text wanted = text::ToUpper(RequestedLanguage(context.settings));
  // Only a specific request counts: not empty, not AUTO, and equal to the language in use ignoring
  // case. A request "german" while using "German" writes LANGUAGEFORCE:German.
  if (!wanted.empty() && wanted != u"AUTO" && wanted == text::ToUpper(name)) {
    lines.Add(u"LANGUAGEFORCE:" + name);
  }
}

void AddRightsChanges(const EngineContext& context, LineSink& lines) {
  for (const auto& change : context.blocks.rights_changes) {
    // A change with no account is dropped instead of being written as an incomplete line.
    if (change.account.empty()) continue;
    lines.Add(u"MODIFYRIGHTS:" + change.account +
                    (change.add ? u"<TYPE>ADD" : u"<TYPE>REMOVE") + u"<RIGHT>" + change.right);
  }
}

// Compared ignoring case, so "UninstallRun" also counts.
bool IsUninstallTaskAction(TextView action) {
  const Text upper = text::ToUpper(action);
  return upper == u"UNINSTALLCREATE" || upper == u"UNINSTALLRUN" || upper == u"UNINSTALLDELETE";
}

// The definition text keeps each key line behind its own line break; the
// block's lines are those pieces, so no empty line follows the opening line.
void AddTaskBlock(LineSink& lines, TextView action, TextView definition) {
  // Each block is preceded by an empty line in the file.
  lines.Add(u"");
  lines.Add(u"TASKSCHEDULERITEM:" + text::ToUpper(action));
  TextView body = definition;
  // A leading line break is dropped. A definition ending in CR LF gives no trailing empty line,
  // and a last line without CR LF is still added.
  if (text::StartsWith(body, u"\r\n")) body.remove_prefix(2);
  while (!body.empty()) {
    const size_t end = body.find(u"\r\n");
    lines.Add(body.substr(0, end));
    if (end == text::npos) break;
    body.remove_prefix(end + 2);
  }
  lines.Add(u"/TASKSCHEDULERITEM");
}

void AddTasks(const EngineContext& context, LineSink& lines) {
  // Below major version 6 no task blocks are written at all.
  if (context.system.OsMajor < 6) return;
  for (const auto& task : context.blocks.tasks) {
    if (IsUninstallTaskAction(task.name)) {
      AddTaskBlock(lines, task.name, TaskTextForUninstall(context, task.name, task.definition));
    }
  }
  // These come after the definition's own uninstall blocks; they include the UNINSTALLDELETE
  // entries recorded when the install created tasks.
  for (const auto& entry : context.records.UninstallTasks) {
    if (IsUninstallTaskAction(entry.action)) {
      AddTaskBlock(lines, entry.action,
                   TaskTextForUninstall(context, entry.action, entry.definition));
    }
  }
}

// Restores undo in reverse order of the changes; uninstall-time lines keep theirs.
void AddPermissionLines(const EngineContext& context, LineSink& lines) {
  const auto& items = context.blocks.acl_items;
  // RESTORE lines are walked from last to first.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (text::EqualsNoCase(it->when, u"RESTORE"))
      lines.Add(u"ACLCUSTOMLINE:" + it->custom_line);
  }
  for (const auto& item : items) {
    if (text::EqualsNoCase(item.when, u"UNINSTALL"))
      lines.Add(u"ACLCUSTOMLINE:" + item.custom_line);
  }
}

}  // namespace

void AddMiscellaneous(const EngineContext& context, LineSink& lines) {
  const auto& settings = context.settings;
  const auto& records = context.records;
  lines.Add(u"<MISCELLANEOUS>");
  AddLanguage(context, lines);
  // Some keys are always written, even when zero; keys added through AddIfSet appear only when
  // they have a value.
  lines.Add(u"PROCESSCLOSEMODE:" + text::FromInt(settings.PROCESSCLOSEMODE));
  lines.Add(u"DISPLAYVERSION:" + text::FromInt(settings.DISPLAYVERSION));
  AddIfSet(lines, u"PATCHESINCLUDED:", PatchNamesToRecord(settings));
  AddIfSet(lines, u"UNINSTDIAG:", settings.UNINSTDIAG);
  AddSetNumber(lines, u"OVFOLDERNUM:", records.OverwriteBackups);
  AddSetNumber(lines, u"SFBFOLDERNUM:", records.SystemBackups);
  // A patch records the data file of the program it patched.
  if (IsPatchInstall(context)) {
    lines.Add(u"ADDEDAUTORUNUNINSTALLTO:" + records.PatchedProgramDataPath);
  }
  if (settings.AUTOKEEPEXTRAFILES == 1) lines.Add(u"AUTOKEEPEXTRAFILES:1");
  AddIfSet(lines, u"MAINPROG:", settings.OPENPROGRAM);
  lines.Add(Flag(u"REQUIRESELEVATEDADMIN:", RequiresElevatedAdmin(settings)));
  lines.Add(u"UNINSTALLSHELLREFRESH:" + text::FromInt(settings.UNINSTALLSHELLREFRESH));
  if (settings.NOVIRTUALSTOREPROCESS) lines.Add(u"NOVIRTUALSTOREPROCESS:1");
  AddIfSet(lines, u"OPENURLUNINSTALL:", settings.OPENURLUNINSTALL);
  AddRightsChanges(context, lines);
  AddTasks(context, lines);
  AddPermissionLines(context, lines);
  lines.Add(u"</MISCELLANEOUS>");
}

}  // namespace kvx::install::uninstall_data
