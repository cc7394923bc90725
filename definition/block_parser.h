// Settings blocks: custom prerequisites in <PREREQUISITES>; file
// associations, rights changes, scheduled-task and permission blocks in
// <MISCELLANEOUS>. The section readers take the lines from the section's
// first content line to the end of the line table, and the number of content
// lines: a block may close beyond its section's end, which then ends the
// section.
#pragma once

#include <optional>

#include "core/engine_context.h"
#include "definition/block_records.h"
#include "definition/item_parser.h"

namespace kvx::definition {

inline constexpr char16_t kPrerequisiteNotClosedMessage[] =
    u"KVXSET.DAT ERROR: You are missing a closing /CUSTOMPREREQUISITE line in the "
    u"<PREREQUISITES> section.";
inline constexpr char16_t kTaskNotClosedMessage[] =
    u"KVXSET.DAT ERROR: You are missing a closing /TASKSCHEDULERITEM line in the "
    u"<MISCELLANEOUS> section.";
inline constexpr char16_t kAclNotClosedMessage[] =
    u"KVXSET.DAT ERROR: You are missing a closing /ACLITEM line in the <MISCELLANEOUS> section.";
inline constexpr char16_t kRightsTypeMissingMessage[] =
    u"KVXset.dat ERROR: You are missing a <TYPE> setting in a MODIFYRIGHTS statement.";
inline constexpr char16_t kRightsRightMissingMessage[] =
    u"KVXset.dat ERROR: You are missing a <RIGHT> setting in a MODIFYRIGHTS statement, or the "
    u"<RIGHT> setting is incorrectly before the <TYPE> setting.";
inline constexpr char16_t kRightsInvalidMessage[] =
    u"KVXset.dat ERROR: A <RIGHT> setting in a MODIFYRIGHTS statement contains an invalid value.";

// How many lines after its opening line a block's closing line may stand.
inline constexpr size_t kPrerequisiteBlockReach = 100;
inline constexpr size_t kTaskBlockReach = 80;
inline constexpr size_t kAclBlockReach = 15;

// Reads the block opened at lines[open] into body, line by line, and returns
// the index of its closing line; throws not_closed when the closing line is
// not within reach.
template <typename Body>
size_t ReadBlockBody(SectionLines lines, size_t open, size_t reach, text::TextView close,
                     text::TextView not_closed, Body&& body) {
  for (size_t i = open + 1; i <= open + reach && i < lines.size(); ++i) {
    const stmt::Line line(lines[i]);
    if (line.Has(close)) return i;
    body(line);
  }
  throw StatementError{text::Text(not_closed)};
}

// One block or statement each; the block readers return the closing line's index.
size_t ReadPrerequisiteBlock(SectionLines lines, size_t open, CustomPrerequisite& prerequisite);
size_t ReadTaskBlock(SectionLines lines, size_t open, TaskItem& task);
size_t ReadAclBlock(SectionLines lines, size_t open, AclItem& acl);
// Nothing when the line has no "<WITH>" after the key.
std::optional<FileAssociation> ParseFileAssociation(const stmt::Line& line);
RightsChange ParseRightsChange(const stmt::Line& line);

// The statement or block at lines[index] of <PREREQUISITES> or
// <MISCELLANEOUS>, appended to blocks; returns the index of the last line it
// used (index itself for a one-line statement or a line holding none).
size_t ReadPrerequisiteLine(SectionLines lines, size_t index, BlockLists& blocks);
size_t ReadMiscellaneousLine(SectionLines lines, size_t index, BlockLists& blocks);

// Whole sections: lines run from the section's first content line to the end
// of the line table; content_size is the number of content lines.
std::vector<CustomPrerequisite> ParsePrerequisiteBlocks(SectionLines lines, size_t content_size);
void ParseMiscellaneousBlocks(SectionLines lines, size_t content_size, BlockLists& blocks);

// All blocks of <PREREQUISITES> and <MISCELLANEOUS> into context.blocks; a
// fault ends the run (exit code 2). Runs in the second settings pass, after
// the lines naming an unavailable upgrade folder are emptied.
void ParseSettingsBlocks(EngineContext& context);

}  // namespace kvx::definition
