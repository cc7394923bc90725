// The licence or information window of the patch flow: which text it shows,
// where, in which fonts, and what leaving it means. Only Install returns;
// every other way out ends the run.
#pragma once

#include "core/engine_context.h"
#include "ui/disclaimer_view.h"

namespace kvx::ui {

// DisclaimerUseBy and DFullFileToOpen: the text comes from this file when it
// is set, else it is the definition's inline text.
struct DisclaimerSource {
  bool from_file = false;
  text::Text file;
};

// The page for the source; a file that cannot be read ends the run (26).
DisclaimerPage LoadDisclaimerPage(EngineContext& context, const DisclaimerSource& source);

// Shows the window modally; returns only when the user chose Install.
void RunDisclaimer(EngineContext& context, const DisclaimerSource& source);

// Before a patch starts in an interactive run: the inline text when no file is
// named, else the named file in the setup folder when it exists; nothing to
// show, another run mode or no window: returns at once.
void ShowDisclaimer(EngineContext& context);

}  // namespace kvx::ui
