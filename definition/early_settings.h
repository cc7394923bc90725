// The program and run keys start-up reads right after loading the definition.
#pragma once

#include "core/engine_context.h"

namespace kvx::definition {

// Value of the last line holding the key (found upper-cased in the trimmed
// line; with at_start the key must begin the line), cut from the trimmed line
// in its original case. Empty when no line holds it.
text::Text FindKeyValue(const std::vector<text::Text>& lines, text::TextView key,
                        bool at_start = false);

// Program name, version, type, wizard style, log and long-path keys, and the
// run mode from the command line.
void ReadEarlySettings(EngineContext& context);

}  // namespace kvx::definition
