// The fixed English texts of the log header that depend on detected facts.
#pragma once

#include <vector>

#include "core/system_facts.h"
#include "core/text.h"

namespace kvx::log {

text::Text InstallModeText(int mode);
text::Text DepPolicyText(int policy);
text::Text OsVersionLine(const SystemFacts& system);
std::vector<text::Text> AccountLines(const AccountFacts& account, bool bypass_admin_check,
                                     bool windows_nt);
std::vector<text::Text> CpuLines(const SystemFacts& system);

}  // namespace kvx::log
