// The display language in use: its texts, font and identity.
#pragma once

#include <vector>

#include "core/text.h"

namespace kvx::ui {

struct LanguageState {};

}  // namespace kvx::ui
