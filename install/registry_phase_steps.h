// Steps every registry statement shares: its view, its log lines, its root,
// and the uninstall records the groups append.
#pragma once

#include "core/engine_context.h"
#include "install/registry_access.h"

namespace kvx::install::registry_phase {

using definition::RegistryStatement;

inline constexpr int kNotWritten = -1;

struct StatementTarget {
  Text tag;  // "[64BIT]" or "[32BIT]": the view the statement ran in
  RegistryKeyPath key;
};

// The view a statement runs in: its own marker where Windows has that view,
// else the registry-statement rule.
platform::RegistryView StatementView(const EngineContext& context, int16_t view);

// Switches to the statement's view, logs statement_line with that view and
// splits the key into its root and path.
StatementTarget BeginStatement(EngineContext& context, const RegistryStatement& statement,
                               TextView statement_line);

void LogFailure(EngineContext& context, int status);
void LogSuccess(EngineContext& context);
void LogKeptNote(EngineContext& context);
void LogKeyExists(EngineContext& context);

void AddUndoRecord(EngineContext& context, Text record);

// "SETKEYVALUE:" + tag + key + "<VALUE>" + name + "<TO>" + data, "<TYPE>DWORD" for numbers.
Text SetValueRecord(TextView tag, const RegistryStatement& statement, TextView data, bool number);
Text DeleteValueRecord(TextView tag, const RegistryStatement& statement);

}  // namespace kvx::install::registry_phase
