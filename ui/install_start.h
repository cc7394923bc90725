// "Start installing": the wizard's last Next, from the chosen folder to the
// end of the install. Unattended runs take it without a window.
#pragma once

#include <cstdint>

#include "core/engine_context.h"

namespace kvx::ui {

// What the wizard window does around the install; unattended runs have none.
class InstallStartView {
 public:
  virtual ~InstallStartView() = default;
  // The "Create Folder?" question for a folder the user typed or chose.
  virtual bool ConfirmCreateFolder(text::TextView folder) = 0;
  // The installing screen with its progress bar and title.
  virtual void ShowInstalling() = 0;
  // Stops the animation and resets and hides the progress bars.
  virtual void EndInstalling() = 0;
};

enum class InstallStartOutcome {
  kBackToFolderScreen,  // a folder check failed or the file phase refused the folder
  kShowFinishScreen,    // installed; the wizard shows its finish screen
};

struct InstallStartRequest {
  text::Text folder;             // as chosen (RealCaption)
  bool folder_confirmed = false; // the user already agreed to create it
  bool animation = false;        // the animated picture runs while installing
};

// Runs the checks, the install sequence and the end of an installed run. Ends
// setup itself (never returns) for every unattended outcome and for failures;
// returns only what an interactive wizard shows next.
InstallStartOutcome StartInstalling(EngineContext& context, const InstallStartRequest& request,
                                    InstallStartView* view);

// Milliseconds the installing screen stays up after an install that took
// elapsed_ms, so that a quick install is still seen.
uint32_t MinimumDisplayWait(uint64_t elapsed_ms, bool animation);

}  // namespace kvx::ui
