// The command-line help window's caption and text.
#pragma once

#include "core/text.h"

namespace kvx::startup {

inline constexpr char16_t kHelpCaption[] = u"Installer Command-Line Help";

// Lines joined with CR LF.
text::Text HelpText();

}  // namespace kvx::startup
