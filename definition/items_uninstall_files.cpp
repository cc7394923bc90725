// <UNINSTALLFILES>: what the uninstaller removes, and up to ten files it keeps.
#include "definition/item_parser.h"

namespace kvx::definition {

void ParseUninstallFilesSection(SectionLines lines, std::vector<text::Text>& uninstall_files,
                                std::vector<text::Text>& kept_files) {
  for (const auto& raw : lines) {
    const stmt::Line line(raw);
    if (line.trimmed.empty()) continue;
    if (!text::StartsWith(line.upper, u"KEEP:")) {
      stmt::EnsureRoom(uninstall_files.size(), kMaxUninstallFiles);
      uninstall_files.push_back(line.trimmed);
      continue;
    }
    text::Text kept = text::Trim(line.Cut(5));
    if (text::Contains(kept, u"*.") || kept_files.size() >= kMaxKeptFiles) {
      throw StatementError{kKeepLinesMessage};
    }
    kept_files.push_back(std::move(kept));
  }
}

}  // namespace kvx::definition
