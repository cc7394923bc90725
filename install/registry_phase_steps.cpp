#include "install/registry_phase_steps.h"

namespace kvx::install::registry_phase {

using platform::RegistryView;

RegistryView StatementView(const EngineContext& context, int16_t view) {
  switch (view) {
    case definition::kRegistryView64:
      return context.system.Is64BitWindows ? RegistryView::k64 : RegistryView::k32;
    case definition::kRegistryView32:
      return RegistryView::k32;
    default:
      return StatementViewIs64(context) ? RegistryView::k64 : RegistryView::k32;
  }
}

StatementTarget BeginStatement(EngineContext& context, const RegistryStatement& statement,
                               TextView statement_line) {
  context.CurrentRegistryView = StatementView(context, statement.view);
  const bool is64 = context.CurrentRegistryView == RegistryView::k64;
  context.log.LogEvent(Text(statement_line) +
                       (is64 ? u" [64-bit registry]" : u" [32-bit registry]"));
  StatementTarget target{is64 ? u"[64BIT]" : u"[32BIT]", SplitRegistryRoot(statement.key_path)};
  // The shell learns about new classes only when told at the end of the install.
  if (target.key.names_classes_root) context.settings.ShellUpdateDue = true;
  return target;
}

void LogFailure(EngineContext& context, int status) {
  context.log.LogEvent(u"Failed (Error #" + text::FromInt(status) + u")");
}

void LogSuccess(EngineContext& context) { context.log.LogEvent(u"Success"); }

void LogKeptNote(EngineContext& context) {
  context.log.LogEvent(
      u"Success - Note: This item was specified by the install creator to NOT be removed "
      u"during uninstall.");
}

void LogKeyExists(EngineContext& context) { context.log.LogEvent(u"Failed (key already exists)"); }

void AddUndoRecord(EngineContext& context, Text record) {
  context.records.UninstallRegistryLines.push_back(std::move(record));
}

Text SetValueRecord(TextView tag, const RegistryStatement& statement, TextView data, bool number) {
  return u"SETKEYVALUE:" + Text(tag) + statement.key_path + u"<VALUE>" + statement.value_name +
         u"<TO>" + Text(data) + (number ? u"<TYPE>DWORD" : u"");
}

Text DeleteValueRecord(TextView tag, const RegistryStatement& statement) {
  return u"DELETEVALUE:" + Text(tag) + statement.key_path + u"<VALUE>" + statement.value_name;
}

}  // namespace kvx::install::registry_phase
