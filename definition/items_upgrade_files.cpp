// <UPGRADEFILES>: files an upgrade carries over from the installed version.
#include "definition/item_parser.h"

namespace kvx::definition {
namespace {

std::optional<UpgradeFileItem> ItemFromLine(text::TextView raw, text::TextView system_folder) {
  const stmt::Line line(raw);
  const size_t to = line.Find(u"<TO>");
  if (to == text::npos) return std::nullopt;
  if (stmt::AimsWildcardAtSystemFolder(line, system_folder)) {
    throw StatementError{kSystemFolderWildcardMessage};
  }
  return UpgradeFileItem{stmt::DropLeadingBackslash(line.Cut(0, to)),
                         stmt::DropLeadingBackslash(line.Cut(to + 4))};
}

void Append(std::vector<UpgradeFileItem>& items, UpgradeFileItem item) {
  stmt::EnsureRoom(items.size(), kMaxUpgradeFileItems);
  items.push_back(std::move(item));
}

}  // namespace

std::vector<UpgradeFileItem> ParseUpgradeFilesSection(SectionLines lines,
                                                      const UpgradeFilesOptions& options) {
  const text::Text system_folder = text::ToUpper(options.system_folder);
  std::vector<UpgradeFileItem> items;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto item = ItemFromLine(lines[i], system_folder);
    if (!item) continue;
    Append(items, std::move(*item));
    // Placeholders resolved for the elevated account may differ from the
    // standard user's: the line as loaded names the user's own file.
    if (i >= options.verbatim.size()) continue;
    const text::TextView original = options.verbatim[i];
    if (text::Trim(original) == text::Trim(lines[i])) continue;
    if (auto second = ItemFromLine(original, system_folder)) Append(items, std::move(*second));
  }
  return items;
}

}  // namespace kvx::definition
