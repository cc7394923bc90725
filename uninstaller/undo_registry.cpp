#include "uninstaller/undo_registry.h"

#include <algorithm>

#include "definition/item_parser.h"
#include "install/registry_access.h"
#include "install/registry_phase.h"

namespace kvx::uninstaller {
namespace {

size_t Depth(const definition::RegistryStatement& statement) {
  return std::count(statement.key_path.begin(), statement.key_path.end(), u'\\');
}

template <typename List>
void Append(List& into, List& from) {
  for (auto& statement : from) into.push_back(std::move(statement));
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
  context.Items.registry = ParseRegistryLines(session.data.registry);
  install::SetStatementRegistryView(context);
  install::ProcessDeleteValueStatements(context);
  install::ProcessDeleteKeyStatements(context);
  install::ProcessCreateKeyStatements(context);
  install::ProcessSetKeyValueStatements(context);
  install::SetInstallRegistryView(context);
  // The statements' own undo records mean nothing here.
  context.Records.UninstallRegistryLines.clear();
  session.Step();
}

}  // namespace kvx::uninstaller
