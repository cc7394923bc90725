// The closing block of a diagnostic-mode log: which helper DLLs are present.
#pragma once

#include <vector>

#include "core/text.h"

namespace kvx {
struct EngineContext;
}

namespace kvx::log {

std::vector<text::Text> DiagnosticBlockLines(EngineContext& context);

}  // namespace kvx::log
