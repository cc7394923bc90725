// What start-up does right after loading the definition: find the sections,
// insist on the mandatory ones and run the first settings pass.
#pragma once

#include "core/engine_context.h"

namespace kvx::definition {

// Value of the last line holding the key (found upper-cased in the trimmed
// line; with at_start the key must begin the line), cut from the trimmed line
// in its original case. Empty when no line holds it. For tools that look at a
// single key without running a pass.
text::Text FindKeyValue(const std::vector<text::Text>& lines, text::TextView key,
                        bool at_start = false);

// FindSections, RequireMandatorySections and RunFirstSettingsPass, in that
// order. Ends the run (exit code 2) on a definition error.
void ReadEarlySettings(EngineContext& context);

}  // namespace kvx::definition
