// <UNINSTALLRUNPROGRAMS>: programs the uninstaller runs.
#include "definition/item_parser.h"

namespace kvx::definition {

std::vector<text::Text> ParseUninstallRunProgramsSection(SectionLines lines) {
  std::vector<text::Text> programs;
  for (const auto& raw : lines) {
    text::Text command = text::Trim(raw);
    if (command.empty()) continue;
    stmt::EnsureRoom(programs.size(), kMaxUninstallRunPrograms);
    programs.push_back(std::move(command));
  }
  return programs;
}

}  // namespace kvx::definition
