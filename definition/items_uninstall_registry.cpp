// <UNINSTALLREGISTRY>: registry statements the uninstaller carries out.
#include "definition/item_parser.h"

namespace kvx::definition {

std::vector<text::Text> ParseUninstallRegistrySection(SectionLines lines) {
  static constexpr text::TextView kKeys[] = {u"DELETEKEY:", u"SETKEYVALUE:", u"DELETEVALUE:",
                                             u"CREATEKEY:"};
  std::vector<text::Text> statements;
  for (const auto& raw : lines) {
    const stmt::Line line(raw);
    // Stored from the key word on; one line may hold several statements.
    for (const auto key : kKeys) {
      const size_t at = line.Find(key);
      if (at == text::npos) continue;
      stmt::EnsureRoom(statements.size(), kMaxUninstallRegistry);
      statements.push_back(line.Cut(at));
    }
  }
  return statements;
}

}  // namespace kvx::definition
