// Delete-value and delete-key statements: each removal is undone at uninstall
// by restoring the old value, or by recreating the key (empty).
#include "install/registry_phase.h"
#include "install/registry_phase_steps.h"

namespace kvx::install {
namespace {

using namespace registry_phase;

// The old value as the undo record restores it; empty data when it could not be read.
Text RestoreRecord(TextView tag, const RegistryStatement& statement, int read_status,
                   const RegistryData& old) {
  if (read_status != 0) return SetValueRecord(tag, statement, u"", false);
  if (old.kind == RegistryData::Kind::kNumber) {
    return SetValueRecord(tag, statement, old.AsText(), true);
  }
  return SetValueRecord(tag, statement, text::Trim(old.text), false);
}

void DeleteValue(EngineContext& context, const RegistryStatement& statement) {
  const auto target = BeginStatement(
      context, statement, u"DELETEVALUE:" + statement.key_path + u"<VALUE>" + statement.value_name);
  const auto& key = target.key;
  RegistryData old;
  const int read = ReadRegistryValue(context, key.root, key.path, statement.value_name, old);
  const int status = DeleteRegistryValue(context, key.root, key.path, statement.value_name);
  if (status != 0) return LogFailure(context, status);
  LogSuccess(context);
  AddUndoRecord(context, RestoreRecord(target.tag, statement, read, old));
}

void DeleteKey(EngineContext& context, const RegistryStatement& statement) {
  const auto target = BeginStatement(context, statement, u"DELETEKEY:" + statement.key_path);
  const auto& key = target.key;
  const size_t cut = key.path.rfind(u'\\');
  const Text parent = cut == text::npos ? Text() : key.path.substr(0, cut);
  const Text name = cut == text::npos ? key.path : key.path.substr(cut + 1);
  const int status = DeleteRegistryKey(context, key.root, parent, name);
  if (status != 0) return LogFailure(context, status);
  LogSuccess(context);
  AddUndoRecord(context, u"CREATEKEY:" + target.tag + statement.key_path);
}

}  // namespace

void ProcessDeleteValueStatements(EngineContext& context) {
  for (const auto& statement : context.items.registry.delete_values) DeleteValue(context, statement);
}

void ProcessDeleteKeyStatements(EngineContext& context) {
  for (const auto& statement : context.items.registry.delete_keys) DeleteKey(context, statement);
}

}  // namespace kvx::install
