/*
 * Undoes user-right changes recorded as MODIFYRIGHTS lines among the data file's later lines.
 * ReadRightsLine splits a line into account, direction and right, and UndoRightsChanges applies it
 * through the engine's rights layer, logging each success or recording a failed step.
 */
#include "install/rights_changes.h"
#include "uninstaller/undo_security.h"

namespace kvx::uninstaller {

std::optional<RightsLine> ReadRightsLine(TextView line) {
  if (!text::StartsWithNoCase(line, u"MODIFYRIGHTS:")) return std::nullopt;
  const Text upper = text::ToUpper(line);
  const size_t type = upper.find(u"<TYPE>");
  // The markers are found in an upper-cased copy, so they match in any case, and <RIGHT> is looked
  // for only after <TYPE>. Example: "MODIFYRIGHTS:Users<TYPE>remove<RIGHT>SeBatchLogonRight" gives
  // account Users, add false and that right.
  const size_t right = upper.find(u"<RIGHT>", type == text::npos ? 0 : type);
  if (type == text::npos || right == text::npos) return std::nullopt;
  RightsLine result;
  // 13 is the length of "MODIFYRIGHTS:". The account and the right come from the original line, so
  // they keep their case.
  result.account = text::Trim(line.substr(13, type - 13));
  const Text direction = text::Trim(TextView(upper).substr(type + 6, right - type - 6));
  result.right = text::Trim(line.substr(right + 7));
  if (direction == u"ADD") {
    result.add = true;
  } else if (direction != u"REMOVE") {
    return std::nullopt;
  }
  if (result.account.empty() || result.right.empty()) return std::nullopt;
  return result;
}

// A right that cannot be put back leaves the account changed: the removal
// fails and the data file stays, so it can be repeated.
void UndoRightsChanges(UninstallSession& session) {
  for (const Text& line : session.data.later_lines) {
    if (!text::StartsWithNoCase(line, u"MODIFYRIGHTS:")) continue;
    const auto change = ReadRightsLine(line);
    if (!change) {
      session.FailedStep(u" - ERROR: unreadable rights line: " + line);
      // An unreadable line fails the removal, but the lines after it are still applied.
      continue;
    }
    Text account = change->account;
    const Text what = (change->add ? u"right " + change->right + u" granted back to "
                                   : u"right " + change->right + u" removed from ") + account;
    if (install::ChangeAccountRight(session.context, change->add, account, change->right)) {
      session.Log(u" - User " + what);
    } else {
      session.FailedStep(u" - ERROR: could not restore user rights: " + what);
    }
  }
}

}  // namespace kvx::uninstaller
