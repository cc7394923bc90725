// The settings passes: the single-value keys of <PROGRAMINFO>,
// <PREREQUISITES>, <GUI> and <MISCELLANEOUS>, and the message blocks, read
// into SetupSettings. Both passes start from the defaults and read the same
// lines; a key read only in the other pass keeps its value. Errors in the
// definition end the run with exit code 2 in every run mode.
#pragma once

#include "core/engine_context.h"
#include "definition/settings_pass_blocks.h"

namespace kvx::definition {

// At start-up, before the language and the folders are known: program
// information, prerequisites, GUI, message blocks and the early
// miscellaneous keys; sets RunMode, DeclaredType and RunTimeType.
// Needs FindSections first.
// Without a reader, block bodies are skipped and the block parser builds
// context.blocks from the whole sections; a reader may build them line by line.
void RunFirstSettingsPass(EngineContext& context);
void RunFirstSettingsPass(EngineContext& context, SettingsBlockReader& blocks);

// After the search for an installed version: everything again, minus the
// keys the first pass alone reads, plus the program-name check, the
// uninstaller name, the rest of <MISCELLANEOUS>, the settings blocks and
// finally the item statements. The account keys ALLOWNONADMIN,
// ADMINBYNONADMIN and TREATADMINASNONADMIN keep what the account evaluation
// decided.
void RunSecondSettingsPass(EngineContext& context);
void RunSecondSettingsPass(EngineContext& context, SettingsBlockReader& blocks);

// NAME without blanks and the characters paths or the builder reserve; names
// the uninstaller and the install log.
text::Text SafeProgramName(text::TextView name);

}  // namespace kvx::definition
