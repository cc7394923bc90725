// Early placeholders: the computer's folders, dates, account names, registry
// values and environment variables written straight into the definition lines
// before the items are parsed. Placeholders match without regard to case; one
// that cannot be resolved becomes "<FOLDERNOTFOUND>".
#pragma once

#include <vector>

#include "core/engine_context.h"

namespace kvx::definition {

inline constexpr char16_t kFolderNotFound[] = u"<FOLDERNOTFOUND>";

// Replaces the placeholders in every line, in place, and sets AdminFoldersUsed
// when lines outside the checks sections name folders a standard user cannot
// write. An unexpected error ends setup with the "correctfolders" error (exit 4).
void CorrectFolders(EngineContext& context, std::vector<text::Text>& lines);

// The whole correction of a run. When the engine works on behalf of the
// logged-on standard user, the definition is corrected in that user's identity
// and the separate copy of the upgrade-file lines afterwards in the engine's own.
void CorrectDefinitionFolders(EngineContext& context, std::vector<text::Text>& upgrade_lines);

}  // namespace kvx::definition
