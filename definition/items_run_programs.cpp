// <RUNPROGRAMS>: programs run at the end of the install.
#include <algorithm>

#include "definition/item_parser.h"

namespace kvx::definition {
namespace {

RunProgramItem ItemFromLine(const stmt::Line& line) {
  RunProgramItem item;
  const size_t no_wait = line.Find(u"<NOWAIT>");
  const size_t as_user = line.Find(u"<NARUNASNA>");
  item.wait = no_wait == text::npos;
  item.run_as_standard_user = as_user != text::npos;
  item.command = text::Trim(line.Cut(0, std::min(no_wait, as_user)));
  // A UNC path keeps both of its leading backslashes.
  if (!text::StartsWith(item.command, u"\\\\")) {
    item.command = stmt::DropLeadingBackslash(item.command);
  }
  return item;
}

}  // namespace

std::vector<RunProgramItem> ParseRunProgramsSection(SectionLines lines) {
  std::vector<RunProgramItem> items;
  for (const auto& raw : lines) {
    const stmt::Line line(raw);
    if (line.trimmed.empty()) continue;
    stmt::EnsureRoom(items.size(), kMaxRunPrograms);
    items.push_back(ItemFromLine(line));
  }
  return items;
}

}  // namespace kvx::definition
