// An earlier installation of the program, found at start-up through the
// Add/Remove Programs entries: which one an upgrade or a patch works on, and
// when another version stands in the way of this one.
#pragma once

#include "core/engine_context.h"

namespace kvx::install {

// Appends to InstalledEntries (at most kMaxInstalledEntries) the entries whose
// display name begins with the text; with exact_key only the entry whose key
// is named by the text. An installed patch never counts, nor an entry whose
// folder or uninstall data file is gone; with own_only only installations
// made by this installer count.
void FindInstalledEntries(EngineContext& context, text::TextView text, bool exact_key,
                          bool own_only);

// Sets FoundVersion and the other found-version fields for the installation
// an upgrade or patch works on. Ends the run where the installed versions
// forbid this one (codes 8, 12, 30, 36, 37); may first remove the same
// version with its own uninstaller and search again.
void FindInstalledVersion(EngineContext& context);

// OldProgramName, OldRemoveProgramFolder and OldOfficeFirstRunList from the
// found version's uninstall data file; ends the run (code 8) when the file
// cannot be read or names no program.
void ReadOldProgramInfo(EngineContext& context);

}  // namespace kvx::install
