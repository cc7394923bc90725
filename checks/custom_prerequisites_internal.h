// The pieces one prerequisite's evaluation is made of, one file per check kind.
#pragma once

#include <optional>

#include "checks/prerequisite_report.h"
#include "core/engine_context.h"

namespace kvx::checks::prereq {

using text::Text;
using text::TextView;

// Entries of a list beyond this are stored but never evaluated.
inline constexpr size_t kEvaluatedEntries = 18;

enum class CheckOutcome { kPassed, kFailed, kIgnored };

struct PrerequisiteRun {
  EngineContext& context;
  definition::CustomPrerequisite& prerequisite;
  PrerequisiteReport& report;
};

CheckOutcome RunCheckProgram(PrerequisiteRun& run, const Text& command, bool first);
CheckOutcome EvaluateFileCheck(PrerequisiteRun& run, const Text& condition);
CheckOutcome EvaluateRegistryCheck(PrerequisiteRun& run,
                                   const definition::PrerequisiteRegistryCheck& check);

// Ordering of two condition texts as the registry and file conditions use it.
enum class Operator { kEqual, kAtLeast, kAtMost, kNotEqual, kRange };
struct Condition {
  Operator op = Operator::kEqual;
  Text expected;  // lower bound of a range
  Text upper;     // range only
};
// Parses ">=", "=>", "<=", "=<", "!=", "=" (and ">=a<=b") at the start of text;
// nullopt when text starts with none of them.
std::optional<Condition> ParseCondition(TextView text);

}  // namespace kvx::checks::prereq
