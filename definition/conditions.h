// Operating-system conditions of the definition: lines between
// "IFCONDITION: OS-..." and "/IFCONDITION" are kept only on the systems listed.
#pragma once

#include <functional>
#include <vector>

#include "core/text.h"

namespace kvx::definition {

// True when the running Windows is one of the systems in a comma-separated
// list of OS codes ("7,8", "ALL64BIT").
using OsCodeMatcher = std::function<bool(text::TextView codes)>;

// The code list of a condition line: the text after "IFCONDITION:", split at
// every "OS-", the pieces trimmed and joined. False for any other line.
bool ConditionCodes(text::TextView line, text::Text& codes);

// The lines kept on this computer. Condition lines and "/IFCONDITION" lines
// are never kept; conditions do not nest, and the first "/IFCONDITION" ends
// skipping. An unclosed condition that does not hold drops every later line.
std::vector<text::Text> ApplyOsConditions(std::vector<text::Text> lines,
                                          const OsCodeMatcher& matches);

}  // namespace kvx::definition
