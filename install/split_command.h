// Splits a command line (program path possibly followed by arguments) into its
// pieces. Unquoted program paths may contain blanks; a dot-driven scan decides
// where the program path ends.
#pragma once

#include "core/text.h"

namespace kvx::install {

struct SplitCommandResult {
  text::Text folder;        // without trailing backslash; empty when the path has none
  text::Text file_name;     // the program path after its last backslash
  text::Text program_path;  // without quotes
  text::Text arguments;     // trimmed
  bool quoted = false;
};

SplitCommandResult SplitCommand(text::TextView command);

}  // namespace kvx::install
