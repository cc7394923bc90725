// Multi-line message blocks: "MSGONSTARTUP: first line" ... "/ENDMSGONSTARTUP".
#include <algorithm>

#include "definition/settings_pass_keys.h"

namespace kvx::definition::settings {
namespace {

struct MessageBlock {
  Section section;
  text::TextView key;
  text::Text SetupSettings::*field;
};

constexpr MessageBlock kMessageBlocks[] = {
    {Section::kMsgOnStartup, u"MSGONSTARTUP:", &SetupSettings::MSGONSTARTUP},
    {Section::kMsgOnFolderChange, u"MSGONFOLDERCHANGE:", &SetupSettings::MSGONFOLDERCHANGE},
    {Section::kMsgOnSuccessEnd, u"MSGONSUCCESSEND:", &SetupSettings::MSGONSUCCESSEND},
};

// A line holding the key (re)starts the message with the text after the key;
// other lines are trimmed. Lines are joined by CR LF.
text::Text JoinBlock(const std::vector<text::Text>& lines, LineRange range, text::TextView key) {
  text::Text message;
  range.last = std::min(range.last, lines.size());
  for (size_t i = range.first; i < range.last; ++i) {
    const auto line = text::Trim(lines[i]);
    const size_t at = text::ToUpper(line).find(key);
    if (at != text::npos) {
      message = line.substr(at + key.size());
    } else {
      message += line;
    }
    if (i + 1 < range.last) message += u"\r\n";
  }
  return message;
}

}  // namespace

void BuildMessageBlocks(EngineContext& context) {
  for (const auto& block : kMessageBlocks) {
    const auto range = context.sections.BlockLines(block.section);
    if (range.empty()) continue;
    context.settings.*block.field = JoinBlock(context.DefinitionLines, range, block.key);
  }
}

}  // namespace kvx::definition::settings
