// FILETYPEASSOCIATE: extension <WITH> program [<ICON> icon] [<USERCHOICE>]
#include "definition/block_parser.h"

namespace kvx::definition {

std::optional<FileAssociation> ParseFileAssociation(const stmt::Line& line) {
  const size_t key = line.Find(u"FILETYPEASSOCIATE:");
  const size_t with = line.Find(u"<WITH>", key);
  if (key == text::npos || with == text::npos) return std::nullopt;
  FileAssociation association;
  association.extension = text::Trim(line.Cut(key + 18, with));
  if (!text::Contains(association.extension, u".")) {
    association.extension.insert(0, u".");
  }
  // A "<USERCHOICE>" that stands before the part it should end is a fault.
  const size_t choice = line.Find(u"<USERCHOICE>");
  const size_t icon = line.Find(u"<ICON>", with);
  if (icon != text::npos) {
    association.program = text::Trim(line.Cut(with + 6, icon));
    association.icon = text::Trim(line.Cut(icon + 6, choice));
  } else {
    association.program = text::Trim(line.Cut(with + 6, choice));
    association.icon = association.program;
  }
  association.user_choice = choice != text::npos;
  return association;
}

}  // namespace kvx::definition
