// Parsed item statements of the definition: install items, upgrade files,
// links, registry statements, programs to run and the uninstall lists.
#pragma once

#include <vector>

#include "core/text.h"

namespace kvx::definition {

struct ItemLists {};

}  // namespace kvx::definition
