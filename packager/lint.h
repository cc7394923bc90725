// kvxpack lint: the definition read by the engine's own readers on a
// simulated Windows, so a vendor hears about a mistake before an install
// fails. Where the engine would stop, the finding is an error carrying the
// engine's message; warnings name what the engine would silently ignore or
// read differently from what the vendor probably meant.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "packager/pe_file.h"

namespace kvx::packager {

enum class LintSeverity { kWarning, kError };

struct LintFinding {
  size_t line = 1;  // 1-based, in the file as the vendor wrote it
  LintSeverity severity = LintSeverity::kWarning;
  std::string message;  // UTF-8
};

struct LintReport {
  std::vector<LintFinding> findings;  // in line order
  // 0 clean, 1 warnings only, 2 errors.
  int ExitStatus() const;
};

// definition: the file's bytes, plain or in its container, in any encoding
// the engine reads. payload: the folder the distribution's files come from;
// empty leaves the <INSTALL> sources unchecked.
LintReport LintDefinition(const Bytes& definition, const std::filesystem::path& payload = {});

// "file:line: error: message" or "file:line: warning: message".
std::string FormatFinding(const std::string& file, const LintFinding& finding);

}  // namespace kvx::packager
