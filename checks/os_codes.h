// Operating-system code lists ("7SP1, 2012R2, 10SP19045, ALL64BIT") as the
// definition uses them to name the Windows versions a rule applies to.
#pragma once

#include "core/system_facts.h"

namespace kvx::checks {

// True when the running (or simulated) Windows matches any element of the
// comma-separated, case-insensitive list. An empty list, or facts without a
// known version, match nothing.
bool MatchOsCodes(const SystemFacts& facts, text::TextView list);

// Excluding the last service-pack level of Windows 7 to 8.1 and their servers
// also excludes any later level: "7SP1" gains "7SP2,7SP3", and so on.
text::Text ExpandServicePackCodes(text::TextView list);

}  // namespace kvx::checks
