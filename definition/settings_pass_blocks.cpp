/*
 * Skips multi-line blocks during the settings pass without building records. A line whose trimmed,
 * upper-cased text contains an opener from kFrames for the current section is answered with the
 * index of its closing line, so the caller resumes after the body. permission_blocks_ remembers
 * whether an ACLITEM opener was seen since the last BeginPass.
 */
#include "definition/settings_pass_blocks.h"

#include "definition/settings_pass_keys.h"

namespace kvx::definition {
namespace {

struct BlockFrame {
  Section section;
  text::TextView opener, closer;
  // Example: an ACLITEM opener at index 40 with a distance of 15 has its closer searched at
  // indices 41 to 55.
  size_t max_distance;  // the closing line is at most this many lines after the opener
  text::TextView missing_closer;
};

constexpr BlockFrame kFrames[] = {
    {Section::kPrerequisites, u"CUSTOMPREREQUISITE:", u"/CUSTOMPREREQUISITE", 100,
     u"KVXSET.DAT ERROR: You are missing a closing /CUSTOMPREREQUISITE line in the "
     u"<PREREQUISITES> section."},
    {Section::kMiscellaneous, u"TASKSCHEDULERITEM:", u"/TASKSCHEDULERITEM", 80,
     u"KVXSET.DAT ERROR: You are missing a closing /TASKSCHEDULERITEM line in the "
     u"<MISCELLANEOUS> section."},
    {Section::kMiscellaneous, u"ACLITEM:", u"/ACLITEM", 15,
     u"KVXSET.DAT ERROR: You are missing a closing /ACLITEM line in the <MISCELLANEOUS> "
     u"section."},
};

bool LineContains(const text::Text& line, text::TextView marker) {
  return text::Contains(text::ToUpper(text::Trim(line)), marker);
}

// The search also stops at the last definition line and may run past the section's end. If no
// closer is found it falls through to RejectDefinition, which does not return.
size_t FindClosingLine(EngineContext& context, const BlockFrame& frame, size_t opener) {
  const auto& lines = context.DefinitionLines;
  for (size_t distance = 1; distance <= frame.max_distance; ++distance) {
    const size_t at = opener + distance;
    if (at >= lines.size()) break;
    if (LineContains(lines[at], frame.closer)) return at;
  }
  settings::RejectDefinition(context, frame.missing_closer);
}

}  // namespace

void BlockFraming::BeginPass(EngineContext&, SettingsPass) { permission_blocks_ = false; }

size_t BlockFraming::ReadAt(EngineContext& context, Section section, size_t index) {
  const auto upper = text::ToUpper(text::Trim(context.DefinitionLines[index]));
  for (const auto& frame : kFrames) {
    // The first matching frame wins, and an opener counts anywhere in the line. The closers lack
    // the colon, so a closing line never matches as an opener.
    if (frame.section != section || !text::Contains(upper, frame.opener)) continue;
    if (frame.opener == u"ACLITEM:") permission_blocks_ = true;
    return FindClosingLine(context, frame, index);
  }
  return index;
}

bool BlockFraming::HasPermissionBlocks(const EngineContext&) const { return permission_blocks_; }

}  // namespace kvx::definition
