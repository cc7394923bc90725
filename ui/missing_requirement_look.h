// The missing-requirement window's fonts and white area for the current
// language and Windows version; its view asks for them when it loads.
#pragma once

#include "core/engine_context.h"
#include "ui/language_font.h"

namespace kvx::ui {

struct MissingRequirementLook {
  ControlFont title;           // Label2, bold (drawn underlined, dark red)
  ControlFont line1;           // bold
  ControlFont lines;           // lblLine2 and lblLine3
  ControlFont action_buttons;  // cmdDownloadWebpage, cmdDownloadInstall
  ControlFont cancel;
  bool white_area = true;  // Windows before 6.0 show the labels on the window's colour
};

MissingRequirementLook LookOfMissingRequirement(const EngineContext& context);

}  // namespace kvx::ui
