// Create-key statements: every key level the statement brings into being is
// deleted again at uninstall, shallowest first as they were created.
#include <vector>

#include "install/install_journal.h"
#include "install/registry_phase.h"
#include "install/registry_phase_steps.h"

namespace kvx::install {
namespace {

using namespace registry_phase;

// Software\A\B gives Software, Software\A, Software\A\B.
std::vector<Text> KeyLevels(const Text& path) {
  std::vector<Text> levels;
  for (size_t cut = path.find(u'\\'); cut != text::npos; cut = path.find(u'\\', cut + 1)) {
    levels.push_back(path.substr(0, cut));
  }
  levels.push_back(path);
  return levels;
}

void CreateKey(EngineContext& context, const RegistryStatement& statement) {
  const auto target = BeginStatement(context, statement, u"CREATEKEY:" + statement.key_path);
  const auto& key = target.key;
  const auto levels = KeyLevels(key.path);
  size_t first_new = 0;
  while (first_new < levels.size() && RegistryKeyExists(context, key.root, levels[first_new])) {
    ++first_new;
  }
  if (first_new == levels.size()) return LogKeyExists(context);
  std::vector<Text> undo;
  for (size_t level = first_new; level < levels.size(); ++level) {
    undo.push_back(u"DELETEKEY:" + target.tag + key.root_name + u"\\" + levels[level]);
    JournalLine(context, journal::kRegistryUndo, undo.back());
  }
  const int status = CreateRegistryKey(context, key.root, key.path);
  if (status != 0) return LogFailure(context, status);
  if (statement.keep) return LogKeptNote(context);
  LogSuccess(context);
  for (Text& record : undo) AddUndoRecord(context, std::move(record));
}

}  // namespace

void ProcessCreateKeyStatements(EngineContext& context) {
  for (const auto& statement : context.items.registry.create_keys) CreateKey(context, statement);
}

}  // namespace kvx::install
