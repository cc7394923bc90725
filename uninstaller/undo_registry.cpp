#include "uninstaller/undo_registry.h"

#include <algorithm>

#include "definition/item_parser.h"
#include "install/registry_access.h"
#include "install/registry_phase.h"
#include "install/registry_phase_steps.h"

namespace kvx::uninstaller {
namespace {

size_t Depth(const definition::RegistryStatement& statement) {
  return std::count(statement.key_path.begin(), statement.key_path.end(), u'\\');
}

template <typename List>
void Append(List& into, List& from) {
  for (auto& statement : from) into.push_back(std::move(statement));
}

using definition::RegistryStatement;
using Statements = std::vector<RegistryStatement>;
namespace we = platform::win_error;

// What a group of statements must leave behind, judged by the registry itself
// afterwards, so a key or value that was already gone is no failure.
platform::WinError KeyStatus(EngineContext& context, const RegistryStatement& statement) {
  const auto key = install::SplitRegistryRoot(statement.key_path);
  const auto view = install::registry_phase::StatementView(context, statement.view);
  return context.platform.registry.KeyExists(key.root, key.path, view);
}

platform::WinError ValueStatus(EngineContext& context, const RegistryStatement& statement) {
  const auto key = install::SplitRegistryRoot(statement.key_path);
  const auto view = install::registry_phase::StatementView(context, statement.view);
  platform::RegistryValue value;
  return context.platform.registry.QueryValue(key.root, key.path, statement.value_name, view,
                                              value);
}

bool KeyGone(EngineContext& context, const RegistryStatement& statement) {
  return KeyStatus(context, statement) == we::kFileNotFound;
}
bool KeyThere(EngineContext& context, const RegistryStatement& statement) {
  return KeyStatus(context, statement) == we::kSuccess;
}
bool ValueGone(EngineContext& context, const RegistryStatement& statement) {
  return ValueStatus(context, statement) == we::kFileNotFound;
}
// A statement with a condition may rightly have left the value alone.
bool ValueThere(EngineContext& context, const RegistryStatement& statement) {
  return statement.condition || ValueStatus(context, statement) == we::kSuccess;
}

using Outcome = bool (*)(EngineContext&, const RegistryStatement&);

// Runs one group, then counts each statement whose result is not in place.
void RunGroup(UninstallSession& session, void (*process)(EngineContext&),
              const Statements& statements, Outcome reached) {
  process(session.context);
  for (const auto& statement : statements) {
    if (reached(session.context, statement)) continue;
    session.FailedStep(u" - ERROR: registry statement not carried out: " + statement.line);
  }
}

}  // namespace

definition::RegistryStatementLists ParseRegistryLines(const std::vector<Text>& lines) {
  definition::RegistryStatementLists all;
  for (const Text& line : lines) {
    // One statement per line: only the key word the line starts with counts,
    // so data that happens to hold another key word is not read as one.
    auto one = definition::ParseRegistrySection(definition::SectionLines(&line, 1), {});
    if (text::StartsWithNoCase(line, u"DELETEVALUE:")) Append(all.delete_values, one.delete_values);
    if (text::StartsWithNoCase(line, u"DELETEKEY:")) Append(all.delete_keys, one.delete_keys);
    if (text::StartsWithNoCase(line, u"CREATEKEY:")) Append(all.create_keys, one.create_keys);
    if (text::StartsWithNoCase(line, u"SETKEYVALUE:")) Append(all.set_values, one.set_values);
  }
  std::stable_sort(all.delete_keys.begin(), all.delete_keys.end(),
                   [](const auto& a, const auto& b) { return Depth(a) > Depth(b); });
  return all;
}

void UndoRegistry(UninstallSession& session) {
  EngineContext& context = session.context;
  context.items.registry = ParseRegistryLines(session.data.registry);
  const auto& statements = context.items.registry;
  install::SetStatementRegistryView(context);
  RunGroup(session, install::ProcessDeleteValueStatements, statements.delete_values, ValueGone);
  RunGroup(session, install::ProcessDeleteKeyStatements, statements.delete_keys, KeyGone);
  RunGroup(session, install::ProcessCreateKeyStatements, statements.create_keys, KeyThere);
  RunGroup(session, install::ProcessSetKeyValueStatements, statements.set_values, ValueThere);
  install::SetInstallRegistryView(context);
  // The statements' own undo records mean nothing here.
  context.records.UninstallRegistryLines.clear();
  session.Step();
}

}  // namespace kvx::uninstaller
