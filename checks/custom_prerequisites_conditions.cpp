// Operators of file and registry conditions.
#include "checks/custom_prerequisites_internal.h"

namespace kvx::checks::prereq {
namespace {

struct OperatorText {
  TextView text;
  Operator op;
};
// Two-character forms first, so ">=" is never read as "=".
constexpr OperatorText kOperators[] = {
    {u">=", Operator::kAtLeast}, {u"=>", Operator::kAtLeast},  {u"<=", Operator::kAtMost},
    {u"=<", Operator::kAtMost},  {u"!=", Operator::kNotEqual}, {u"=", Operator::kEqual},
};

}  // namespace

// Example: '>=1.0 <= 2.0' becomes a range with expected '1.0' and upper '2.0'. Text that starts
// with no operator yields no condition.
std::optional<Condition> ParseCondition(TextView text) {
  for (const auto& candidate : kOperators) {
    if (!text::StartsWith(text, candidate.text)) continue;
    Condition condition;
    condition.op = candidate.op;
    Text rest(text.substr(candidate.text.size()));
    const size_t upper = rest.find(u"<=");
    // Only at-least conditions become ranges; for any other operator, '<=' stays inside the
    // expected text.
    if (condition.op == Operator::kAtLeast && upper != text::npos) {
      condition.op = Operator::kRange;
      condition.upper = text::Trim(TextView(rest).substr(upper + 2));
      rest.resize(upper);
    }
    condition.expected = text::Trim(rest);
    return condition;
  }
  return std::nullopt;
}

}  // namespace kvx::checks::prereq
