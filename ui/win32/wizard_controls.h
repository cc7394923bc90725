// The wizard's controls in one table: identifier, the window's own control
// name, window class and style. The table's order is the visual order, which
// is also the creation order and so the Tab order.
#pragma once

#include "platform/win32/windows_api.h"

#include <array>
#include <cstddef>

#include "ui/wizard_view.h"

namespace kvx::ui::win32 {

enum class WizardControl : int {
  lblMainTitle = 100,
  lblMainInstructions,
  lblInstallPath,
  lblChangeSelFolder,
  lblMoreInstructions,
  chkPrograms,
  chkStartMenu,
  chkDesktop,
  chkAllUsers,
  chkCurrentUser,
  txtInfoText,
  InfoAgree,
  InfoDisagree,
  CheckBoxW1,
  CheckBoxW2,
  CheckBoxW3,
  CheckBoxW4,
  CheckBoxW5,
  CheckBoxW6,
  CheckBoxW7,
  CheckBoxW8,
  picProgress,
  NewProgressBar,
  lblNewProgPercent,
  aniPicture,
  chkFinish,
  chkReadme,
  lblRestart,
  chkReboot,
  cmdAbout,
  cmdGoBack,
  cmdGoNext,
  cmdFinish,
  cmdGoEnd,
  cmdGoBack2,
  cmdGoNext2,
  cmdFinish2,
  cmdGoEnd2,
};

constexpr int kFirstControlId = static_cast<int>(WizardControl::lblMainTitle);
constexpr size_t kWizardControlCount =
    static_cast<size_t>(static_cast<int>(WizardControl::cmdGoEnd2) - kFirstControlId + 1);
constexpr size_t kAssociationBoxes = 8;

struct WizardControlEntry {
  WizardControl id;
  const wchar_t* name;  // the window's own name of the control
  const wchar_t* window_class;
  DWORD style;
  // The check box of the page this control shows; nullptr for other controls.
  WizardCheckBox WizardPage::*box = nullptr;
};

const std::array<WizardControlEntry, kWizardControlCount>& WizardControlTable();

constexpr size_t IndexOf(WizardControl id) {
  return static_cast<size_t>(static_cast<int>(id) - kFirstControlId);
}
constexpr WizardControl AssociationBox(size_t index) {
  return static_cast<WizardControl>(static_cast<int>(WizardControl::CheckBoxW1) +
                                    static_cast<int>(index));
}
// The association index of a control, or -1 when it is none.
int AssociationIndex(WizardControl id);

// Creates every control of the table (all hidden) as children of `parent`.
std::array<HWND, kWizardControlCount> CreateWizardControls(HWND parent);

}  // namespace kvx::ui::win32
