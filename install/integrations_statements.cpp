/*
 * Gathers registry key creations and value settings into two pending lists, then moves both into
 * the definition's statement lists in one step. AppendTo either moves everything or nothing: when
 * either kind would pass the per-kind cap, the batch keeps all its statements and the lists stay
 * untouched. After a successful move the batch is empty and can be filled again. ViewInForce turns
 * the context's current registry view into the definition's 64-bit or 32-bit view code.
 */
#include "install/integrations_internal.h"

namespace kvx::install::integrations {

void StatementBatch::CreateKey(Text key, int16_t view) {
  RegistryStatement statement;
  statement.key_path = std::move(key);
  statement.view = view;
  create_keys_.push_back(std::move(statement));
}

void StatementBatch::SetValue(Text key, Text name, Text data, TextView type, int16_t view,
                              Text line, std::optional<Text> condition) {
  RegistryStatement statement;
  statement.key_path = std::move(key);
  statement.value_name = std::move(name);
  statement.data = std::move(data);
  statement.type = Text(type);
  statement.condition = std::move(condition);
  statement.line = std::move(line);
  statement.view = view;
  set_values_.push_back(std::move(statement));
}

bool StatementBatch::AppendTo(definition::RegistryStatementLists& lists) {
  constexpr size_t room = definition::kMaxRegistryStatementsPerKind;
  // Both kinds are checked before any move. With a cap of 100, 98 keys already listed and 3
  // pending, 101 exceeds the cap and false is returned.
  if (lists.create_keys.size() + create_keys_.size() > room ||
      lists.set_values.size() + set_values_.size() > room) {
    return false;
  }
  for (auto& s : create_keys_) lists.create_keys.push_back(std::move(s));
  for (auto& s : set_values_) lists.set_values.push_back(std::move(s));
  create_keys_.clear();
  set_values_.clear();
  return true;
}

int16_t ViewInForce(const EngineContext& context) {
  return context.CurrentRegistryView == platform::RegistryView::k64 ? definition::kRegistryView64
                                                                     : definition::kRegistryView32;
}

}  // namespace kvx::install::integrations
