// Parsed settings blocks: custom prerequisites, file associations, rights
// changes, scheduled tasks and permissions.
#pragma once

#include <vector>

#include "core/text.h"

namespace kvx::definition {

struct BlockLists {};

}  // namespace kvx::definition
