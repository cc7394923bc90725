// Alt+F12 and Alt+F11: the keys the wizard and the patch window take whichever
// control has the focus, for support staff rather than users.
#pragma once

#include "core/engine_context.h"

namespace kvx::ui {

// 12: keep the install log and open it when the run ends. 11: ask for a
// System Restore point before installing. Each answers in an information box.
void TakeHiddenKey(EngineContext& context, int function_key);

}  // namespace kvx::ui
