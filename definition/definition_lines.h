// Cutting the definition text into lines.
#pragma once

#include <vector>

#include "core/text.h"

namespace kvx::definition {

constexpr size_t kMaxDefinitionLines = 8000;

// Lines end at a line feed; a carriage return before it is dropped (only when
// it is one), and text after the last line feed is a last line of its own.
std::vector<text::Text> CutLines(text::TextView definition);

}  // namespace kvx::definition
