// MODIFYRIGHTS: account <TYPE> ADD|REM <RIGHT> right [<NOUNINSTALL>]
#include "definition/block_parser.h"

namespace kvx::definition {

// Splits the line at its markers in order: "MODIFYRIGHTS: Users <TYPE> REM <RIGHT> Write
// <NOUNINSTALL>" yields account "Users", add false, right "Write" and no_uninstall true.
RightsChange ParseRightsChange(const stmt::Line& line) {
  const size_t key = line.Find(u"MODIFYRIGHTS:");
  const size_t type = line.Find(u"<TYPE>", key);
  if (type == text::npos) throw StatementError{kRightsTypeMissingMessage};
  RightsChange change;
  // The offsets 13, 6 and 7 are the lengths of the key, "<TYPE>" and "<RIGHT>", so each cut starts
  // just after its marker.
  change.account = text::Trim(line.Cut(key + 13, type));
  const size_t right = line.Find(u"<RIGHT>", type);
  if (right == text::npos) throw StatementError{kRightsRightMissingMessage};
  const text::Text direction = text::ToUpper(text::Trim(line.Cut(type + 6, right)));
  const bool add = text::Contains(direction, u"ADD");
  const bool remove = text::Contains(direction, u"REM");
  if (!add && !remove) throw StatementError{kRightsInvalidMessage};
  change.add = !remove;  // "REM" wins over "ADD"
  const size_t no_uninstall = line.Find(u"<NOUNINSTALL>", right);
  change.right = text::Trim(line.Cut(right + 7, no_uninstall));
  change.no_uninstall = no_uninstall != text::npos;
  return change;
}

}  // namespace kvx::definition
