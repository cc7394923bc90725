// The wizard's look for its GUI type, the Windows version and the language:
// pictures, buttons, fonts and the extras of the installing screen.
#pragma once

#include "core/engine_context.h"
#include "ui/wizard_view.h"

namespace kvx::ui {

// "WIZARD1", "WIZARD2" or "WIZARD3": the style asked for, with standard
// buttons falling back to the first style on Windows 4.0 and 4.3.
text::Text EffectiveWizardStyle(const EngineContext& context);

WizardLook BuildWizardLook(const EngineContext& context);

}  // namespace kvx::ui
