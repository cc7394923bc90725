// The two halves of a Windows path at its last backslash.
#pragma once

#include "core/text.h"

namespace kvx::text {

// Before the last "\"; empty when there is none.
Text FolderOf(TextView path);
// After the last "\"; the whole path when there is none.
Text LastComponentOf(TextView path);

}  // namespace kvx::text
