// Reads the settings blocks of <PREREQUISITES> and <MISCELLANEOUS> over the
// engine context.
#include "definition/block_parser.h"
#include "definition/sections.h"
#include "core/run_end.h"

namespace kvx::definition {
namespace {

// From the section's first content line to the end of the line table, and
// the number of content lines.
std::pair<SectionLines, size_t> SectionFrom(const EngineContext& context, Section section) {
  const LineRange range = context.sections.Content(section);
  const SectionLines all(context.DefinitionLines);
  // An empty or out-of-table range gives an empty span and a count of zero, so the caller's loops
  // do nothing.
  if (range.empty() || range.first >= all.size()) return {};
  // The loops stop opening statements at the count, but the block readers receive the whole span
  // from here to the table's end.
  return {all.subspan(range.first), range.last - range.first};
}

// Shows the error's message in every display mode and ends the run with the definition-error exit
// code; it does not return.
[[noreturn]] void EndOnStatementError(EngineContext& context, const StatementError& error) {
  FatalEnd(context, error.message, error.message, ExitCode::kDefinitionError,
                    FatalDisplay::kEveryMode);
}

}  // namespace

// Returns the last index consumed: unchanged for other lines, else the block reader's result,
// which the caller's ++i steps past.
size_t ReadPrerequisiteLine(SectionLines lines, size_t index, BlockLists& blocks) {
  if (!stmt::Line(lines[index]).Has(u"CUSTOMPREREQUISITE:")) return index;
  // EnsureRoom throws before the new entry is added, so the list never grows beyond its room.
  stmt::EnsureRoom(blocks.prerequisites.size(), kMaxCustomPrerequisites);
  return ReadPrerequisiteBlock(lines, index, blocks.prerequisites.emplace_back());
}

// Every key is tested on one line: an association and a rights change on it are both taken, and a
// task block wins over an ACL block.
size_t ReadMiscellaneousLine(SectionLines lines, size_t index, BlockLists& blocks) {
  const stmt::Line line(lines[index]);
  if (line.Has(u"FILETYPEASSOCIATE:")) {
    if (auto association = ParseFileAssociation(line)) {
      stmt::EnsureRoom(blocks.file_associations.size(), kMaxFileAssociations);
      blocks.any_user_choice = blocks.any_user_choice || association->user_choice;
      blocks.file_associations.push_back(std::move(*association));
    }
  }
  if (line.Has(u"MODIFYRIGHTS:")) {
    stmt::EnsureRoom(blocks.rights_changes.size(), kMaxRightsChanges);
    blocks.rights_changes.push_back(ParseRightsChange(line));
  }
  if (line.Has(u"TASKSCHEDULERITEM:")) {
    stmt::EnsureRoom(blocks.tasks.size(), kMaxTaskItems);
    return ReadTaskBlock(lines, index, blocks.tasks.emplace_back());
  }
  if (line.Has(u"ACLITEM:")) {
    stmt::EnsureRoom(blocks.acl_items.size(), kMaxAclItems);
    return ReadAclBlock(lines, index, blocks.acl_items.emplace_back());
  }
  return index;
}

std::vector<CustomPrerequisite> ParsePrerequisiteBlocks(SectionLines lines, size_t content_size) {
  BlockLists blocks;
  for (size_t i = 0; i < content_size && i < lines.size(); ++i) {
    i = ReadPrerequisiteLine(lines, i, blocks);
  }
  return std::move(blocks.prerequisites);
}

void ParseMiscellaneousBlocks(SectionLines lines, size_t content_size, BlockLists& blocks) {
  for (size_t i = 0; i < content_size && i < lines.size(); ++i) {
    i = ReadMiscellaneousLine(lines, i, blocks);
  }
}

void ParseSettingsBlocks(EngineContext& context) {
  auto& blocks = context.blocks;
  // Resetting first keeps a repeated call from appending to earlier lists.
  blocks = BlockLists{};
  // A fault in either section stops parsing at once and ends the run; prerequisites are read
  // before the miscellaneous blocks.
  try {
    const auto [prerequisites, prerequisite_count] = SectionFrom(context, Section::kPrerequisites);
    blocks.prerequisites = ParsePrerequisiteBlocks(prerequisites, prerequisite_count);
    const auto [miscellaneous, miscellaneous_count] = SectionFrom(context, Section::kMiscellaneous);
    ParseMiscellaneousBlocks(miscellaneous, miscellaneous_count, blocks);
  } catch (const StatementError& error) {
    EndOnStatementError(context, error);
  }
}

}  // namespace kvx::definition
