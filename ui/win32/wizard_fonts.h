// The wizard's fonts, made from the look's font choices at one display DPI.
#pragma once

#include "platform/win32/windows_api.h"

#include "ui/win32/control_font.h"
#include "ui/wizard_view.h"

namespace kvx::ui::win32 {

struct WizardFonts {
  FontHandle label, label_bold, link, title, button, restart;
};

// Falls back to the look's second face when the first is not installed.
WizardFonts MakeWizardFonts(const WizardLook& look, int dpi);

}  // namespace kvx::ui::win32
