// The statements one integration appends for the registry phase, gathered
// first so that an entry which does not fit into the statement lists is left
// out whole instead of half.
#pragma once

#include "core/engine_context.h"

namespace kvx::install::integrations {

using definition::RegistryStatement;
using text::Text;
using text::TextView;

class StatementBatch {
 public:
  // view: 0 the statements' own view, 32 or 64.
  void CreateKey(Text key, int16_t view);
  // type "STRING" or "DWORD"; the line is what the registry phase logs.
  void SetValue(Text key, Text name, Text data, TextView type, int16_t view, Text line,
                std::optional<Text> condition = std::nullopt);

  // Appends everything when both lists have room; false (and nothing
  // appended) otherwise.
  bool AppendTo(definition::RegistryStatementLists& lists);

 private:
  std::vector<RegistryStatement> create_keys_;
  std::vector<RegistryStatement> set_values_;
};

// The registry view statements of this run name: 32 or 64.
int16_t ViewInForce(const EngineContext& context);

}  // namespace kvx::install::integrations
