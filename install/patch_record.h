// The program folder's patch record "kvxpatch.dat": one line per installed
// patch, its name + "/*\" + its version text. Kept hidden and read-only.
#pragma once

#include <vector>

#include "core/engine_context.h"

namespace kvx::install {

inline constexpr char16_t kPatchRecordName[] = u"kvxpatch.dat";
inline constexpr char16_t kPatchMarker[] = u"/*\\";

// The names the record lists, trimmed; none when the file is missing.
std::vector<text::Text> RecordedPatches(EngineContext& context, const text::Text& path);

// True when the record at the path lists the name (case-insensitive).
bool IsPatchRecorded(EngineContext& context, const text::Text& path, text::TextView name);

}  // namespace kvx::install
