// What the wizard's picture buttons show and are called: a glyph on the
// button, and a name without mnemonic for tooltips and screen readers.
#pragma once

#include <optional>

#include "ui/win32/wizard_controls.h"
#include "ui/win32/wizard_drawing.h"

namespace kvx::ui::win32 {

// The glyph of a picture button; none for other controls.
std::optional<ButtonGlyph> PictureButtonGlyph(WizardControl id);

// The look's caption of the matching standard button without "&" and outer
// blanks ("  OK" names the finish button "OK"), or the English name.
text::Text PictureButtonName(const WizardLook& look, WizardControl id);

}  // namespace kvx::ui::win32
