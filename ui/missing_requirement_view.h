// What the missing-requirement window shows, and the view interface its
// controller drives. Passive and very silent runs have no view.
#pragma once

#include "core/text.h"

namespace kvx::ui {

enum class MissingRequirementButton { kDownloadWebpage, kDownloadInstall, kCancel, kCloseBox };

struct MissingRequirementScreen {
  text::Text caption;  // window caption
  text::Text title;    // Label2
  text::Text line1, line2, line3;
  bool line3_visible = true;
  // lblLine3 hidden: the white area ends at its top, the buttons sit 180 twips
  // below it and the window is 3810 twips high.
  bool compact = false;
  bool webpage_button_visible = false;
  bool install_button_visible = false;
  text::Text webpage_button, install_button, cancel_button;
  bool shield = false;  // elevation shield on the install button
};

class MissingRequirementView {
 public:
  virtual ~MissingRequirementView() = default;
  virtual void Show(const MissingRequirementScreen& screen) = 0;
  // Included installers are running: buttons hidden, line2 replaced, hourglass.
  virtual void ShowInstalling(text::TextView line2) = 0;
  virtual void EndInstalling() = 0;
  // Runs the window's modal loop until a button or the close box is used.
  virtual MissingRequirementButton WaitForButton() = 0;
  virtual void Close() = 0;
};

}  // namespace kvx::ui
