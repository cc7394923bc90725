/*
 * Filters definition lines by operating-system condition: ConditionCodes recognises a trimmed,
 * upper-cased condition line and builds its code list with JoinOsPieces, and ApplyOsConditions
 * walks the lines once, compacting the kept ones to the front of the same vector.
 */
#include "definition/conditions.h"

namespace kvx::definition {
namespace {

constexpr text::TextView kConditionKey = u"IFCONDITION:";
constexpr text::TextView kConditionEnd = u"/IFCONDITION";
constexpr text::TextView kOsPrefix = u"OS-";

// For " OS-7, OS-8" the pieces "", "7," and "8" are trimmed and joined into "7,8".
text::Text JoinOsPieces(text::TextView condition) {
  text::Text codes;
  size_t start = 0;
  while (true) {
    const size_t at = condition.find(kOsPrefix, start);
    codes += text::Trim(condition.substr(start, at == text::npos ? text::npos : at - start));
    if (at == text::npos) return codes;
    start = at + kOsPrefix.size();
  }
}

}  // namespace

bool ConditionCodes(text::TextView line, text::Text& codes) {
  const auto upper = text::ToUpper(text::Trim(line));
  if (!text::StartsWith(upper, kConditionKey)) return false;
  codes = JoinOsPieces(text::TextView(upper).substr(kConditionKey.size()));
  return true;
}

std::vector<text::Text> ApplyOsConditions(std::vector<text::Text> lines,
                                          const OsCodeMatcher& matches) {
  size_t kept = 0;
  bool skipping = false;
  text::Text codes;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto& line = lines[i];
    if (ConditionCodes(line, codes)) {
      // A line with an empty code list never starts skipping, and a condition that holds leaves
      // skipping as it was.
      if (!codes.empty() && !matches(codes)) skipping = true;
      continue;
    }
    if (text::ContainsNoCase(line, kConditionEnd)) {
      skipping = false;
      continue;
    }
    if (skipping) continue;
    if (kept != i) lines[kept] = std::move(line);
    ++kept;
  }
  lines.resize(kept);
  return lines;
}

}  // namespace kvx::definition
