#include "ui/win32/wizard_controls.h"

#include <commctrl.h>

namespace kvx::ui::win32 {
namespace {

using C = WizardControl;

constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
// Check boxes wrap long translations onto further lines instead of clipping.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | BS_MULTILINE | BS_TOP | WS_TABSTOP;
constexpr DWORD kDrawn = BS_OWNERDRAW | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

constexpr std::array<WizardControlEntry, kWizardControlCount> kTable = {{
    {C::lblMainTitle, L"lblMainTitle", L"STATIC", kLabel},
    {C::lblMainInstructions, L"lblMainInstructions", L"STATIC", kLabel},
    {C::lblInstallPath, L"lblInstallPath", L"STATIC", SS_OWNERDRAW | SS_NOPREFIX},
    {C::lblChangeSelFolder, L"lblChangeSelFolder", L"BUTTON", kDrawn},
    {C::lblMoreInstructions, L"lblMoreInstructions", L"STATIC", kLabel},
    {C::chkPrograms, L"chkPrograms", L"BUTTON", kCheck | WS_GROUP, &WizardPage::programs},
    {C::chkStartMenu, L"chkStartMenu", L"BUTTON", kCheck, &WizardPage::start_menu},
    {C::chkDesktop, L"chkDesktop", L"BUTTON", kCheck, &WizardPage::desktop},
    {C::chkAllUsers, L"chkAllUsers", L"BUTTON", kCheck, &WizardPage::all_users},
    {C::chkCurrentUser, L"chkCurrentUser", L"BUTTON", kCheck, &WizardPage::current_user},
    {C::txtInfoText, L"txtInfoText", L"EDIT",
     ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP |
         WS_GROUP},
    {C::InfoAgree, L"InfoAgree", L"BUTTON",
     BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP | WS_TABSTOP | WS_GROUP},
    {C::InfoDisagree, L"InfoDisagree", L"BUTTON", BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP},
    {C::CheckBoxW1, L"CheckBoxW1", L"BUTTON", kCheck | WS_GROUP},
    {C::CheckBoxW2, L"CheckBoxW2", L"BUTTON", kCheck},
    {C::CheckBoxW3, L"CheckBoxW3", L"BUTTON", kCheck},
    {C::CheckBoxW4, L"CheckBoxW4", L"BUTTON", kCheck},
    {C::CheckBoxW5, L"CheckBoxW5", L"BUTTON", kCheck},
    {C::CheckBoxW6, L"CheckBoxW6", L"BUTTON", kCheck},
    {C::CheckBoxW7, L"CheckBoxW7", L"BUTTON", kCheck},
    {C::CheckBoxW8, L"CheckBoxW8", L"BUTTON", kCheck},
    {C::picProgress, L"picProgress", L"STATIC", SS_OWNERDRAW | WS_GROUP},
    {C::NewProgressBar, L"NewProgressBar", PROGRESS_CLASSW, PBS_SMOOTH},
    {C::lblNewProgPercent, L"lblNewProgPercent", L"STATIC", SS_RIGHT | SS_NOPREFIX},
    {C::aniPicture, L"aniPicture", L"STATIC", SS_OWNERDRAW},
    {C::chkFinish, L"chkFinish", L"BUTTON", kCheck | WS_GROUP, &WizardPage::finish_program},
    {C::chkReadme, L"chkReadme", L"BUTTON", kCheck, &WizardPage::readme},
    {C::lblRestart, L"lblRestart", L"STATIC", kLabel},
    {C::chkReboot, L"chkReboot", L"BUTTON", kCheck, &WizardPage::reboot},
    {C::cmdAbout, L"cmdAbout", L"BUTTON", kDrawn | WS_GROUP},
    {C::cmdGoBack, L"cmdGoBack", L"BUTTON", kDrawn | WS_GROUP},
    {C::cmdGoNext, L"cmdGoNext", L"BUTTON", kDrawn | WS_GROUP},
    {C::cmdFinish, L"cmdFinish", L"BUTTON", kDrawn | WS_GROUP},
    {C::cmdGoEnd, L"cmdGoEnd", L"BUTTON", kDrawn | WS_GROUP},
    {C::cmdGoBack2, L"cmdGoBack2", L"BUTTON", kPush | WS_GROUP},
    {C::cmdGoNext2, L"cmdGoNext2", L"BUTTON", kPush | WS_GROUP},
    {C::cmdFinish2, L"cmdFinish2", L"BUTTON", kPush | WS_GROUP},
    {C::cmdGoEnd2, L"cmdGoEnd2", L"BUTTON", kPush | WS_GROUP},
}};

constexpr bool TableFollowsIds() {
  for (size_t index = 0; index < kTable.size(); ++index) {
    if (IndexOf(kTable[index].id) != index) return false;
  }
  return true;
}
static_assert(TableFollowsIds(), "the control table lists the controls in identifier order");

}  // namespace

const std::array<WizardControlEntry, kWizardControlCount>& WizardControlTable() { return kTable; }

int AssociationIndex(WizardControl id) {
  const int index = static_cast<int>(id) - static_cast<int>(C::CheckBoxW1);
  return index >= 0 && index < static_cast<int>(kAssociationBoxes) ? index : -1;
}

std::array<HWND, kWizardControlCount> CreateWizardControls(HWND parent) {
  std::array<HWND, kWizardControlCount> controls{};
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (size_t index = 0; index < kTable.size(); ++index) {
    const WizardControlEntry& entry = kTable[index];
    controls[index] = CreateWindowExW(
        0, entry.window_class, L"", WS_CHILD | entry.style, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance, nullptr);
  }
  return controls;
}

}  // namespace kvx::ui::win32
