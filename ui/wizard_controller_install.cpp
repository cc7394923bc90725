// The wizard's last "Next": the user's choices go into the definition's
// records, then the install runs with the installing screen up.
#include "install/links.h"
#include "ui/lang_text.h"
#include "ui/secondary_windows.h"
#include "ui/wizard_controller.h"

namespace kvx::ui {
namespace {

using text::Text;

enum TextNumber { kInstalling = 20, kPleaseWait = 21 };

constexpr char16_t kDeclinedMark[] = u"<DISABLEDBYUSER>";

}  // namespace

void WizardController::StartInstall() {
  WhichScreen = WizardScreen::kInstalling;
  HideScreenControls();
  page_.next_visible = page_.back_visible = false;
  KeepShortcutChoices();
  progress_style_ = ChooseProgressStyle();
  if (progress_style_ == WizardProgressStyle::kNone) {
    context_.advance_progress_view = nullptr;
  } else {
    context_.advance_progress_view = [this] { UpdateProgBar(); };
  }
  Render();
  const auto& s = context_.settings;
  InstallStartRequest request;
  request.folder = RealCaption;
  request.folder_confirmed = folder_confirmed_;
  request.animation = s.AnimationAvailable && s.SHOWANIMATION;
  if (StartInstalling(context_, request, this) == InstallStartOutcome::kShowFinishScreen) {
    ShowFinishScreen();
    return;
  }
  // Extension point: the start-up checks are to run again before the
  // folder screen returns; until they can, the screen returns as it was.
  ShowWelcomeScreen();
}

// Part of the shortcut phase reads these instead of the ...CHECKVALUE: keys.
void WizardController::KeepShortcutChoices() {
  auto& s = context_.settings;
  s.ProgramsCheckChoice = page_.programs.checked;
  s.StartMenuCheckChoice = page_.start_menu.checked;
  s.DesktopCheckChoice = page_.desktop.checked;
}

WizardProgressStyle WizardController::ChooseProgressStyle() const {
  const auto& s = context_.settings;
  if (!s.SHOWPROGRESSBAR) return WizardProgressStyle::kNone;
  const bool vista = context_.system.OsMajor >= 6;
  return vista && s.ThemeActive && !s.FORCEOLDPROGRESSBAR ? WizardProgressStyle::kModern
                                                          : WizardProgressStyle::kClassic;
}

bool WizardController::ConfirmCreateFolder(text::TextView) { return AskCreateFolder(context_); }

// The folder checks have passed: the choices take effect and the install runs.
void WizardController::ShowInstalling() {
  MarkDeclinedAssociations();
  ApplyLinkOwnerChoice();
  page_.title = WithProgram(kInstalling) + u"\r\n" + LangText(context_, kPleaseWait);
  page_.instructions.clear();
  page_.progress = progress_style_;
  page_.animation_visible = context_.settings.AnimationAvailable && context_.settings.SHOWANIMATION;
  page_.busy = true;
  ResetProgBar();
  Render();
}

void WizardController::EndInstalling() {
  page_.animation_visible = page_.busy = false;
  ResetProgBar();
  page_.progress = WizardProgressStyle::kNone;
  Render();
}

// Unchecked extensions carry a mark the association phase skips; a box
// checked again after a return to the folder screen loses it.
void WizardController::MarkDeclinedAssociations() {
  if (!has_association_screen_) return;
  auto& associations = context_.blocks.file_associations;
  for (size_t box = 0; box < association_index_.size(); ++box) {
    Text& extension = associations[association_index_[box]].extension;
    extension = text::Before(extension, kDeclinedMark);
    if (!page_.associations[box].checked) extension += kDeclinedMark;
  }
}

void WizardController::ApplyLinkOwnerChoice() {
  if (page_.all_users.visible && !page_.all_users.checked) {
    install::SwitchLinkScope(context_, install::LinkScopeSwitch::kToCurrentUser);
  } else if (page_.current_user.visible && !page_.current_user.checked) {
    install::SwitchLinkScope(context_, install::LinkScopeSwitch::kToAllUsers);
  }
}

}  // namespace kvx::ui
