// Where each section of the definition starts and ends in the line table.
#pragma once

#include <vector>

#include "core/text.h"

namespace kvx::definition {

struct SectionBounds {};

}  // namespace kvx::definition
