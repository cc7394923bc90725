// Finding the sections of the loaded line table, the verbatim copy of
// <UPGRADEFILES>, and the checks and edits made on whole sections.
#pragma once

#include "core/engine_context.h"

namespace kvx::definition {

// Fills context.sections from context.DefinitionLines: every marker takes the
// number of the last line whose trimmed, upper-cased text contains it, so
// later lines win and markers count anywhere in a line. Also copies the
// <UPGRADEFILES> lines.
void FindSections(EngineContext& context);

// Ends the run (exit code 2, message in every run mode) when <PROGRAMINFO> or
// <INSTALL> lacks its start or end marker.
void RequireMandatorySections(EngineContext& context);

// When the upgrade folder is unavailable, lines mentioning <UPGRADEFOLDER> in
// the settings sections and the item sections are emptied before parsing.
void MakeUpgradeFolderLinesUnavailable(EngineContext& context);

}  // namespace kvx::definition
