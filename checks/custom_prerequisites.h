// Evaluation of the definition's custom prerequisites: check programs, file
// conditions and registry conditions, in AND or OR mode.
#pragma once

#include <cstddef>

#include "core/engine_context.h"

namespace kvx::checks {

inline constexpr int kPrerequisitePassed = 0;
inline constexpr int kPrerequisiteFailed = -1;

// which = 0: every prerequisite, each with its report in PrerequisiteResults;
// returns kPrerequisitePassed. which = n: prerequisite n (1-based) alone,
// without report; returns its result. An unexpected error ends the run (16).
int EvaluateCustomPrerequisites(EngineContext& context, size_t which);

}  // namespace kvx::checks
