// "Next" and "Back": the optional information and association screens, the
// start of the install and the finish screen.
#include "ui/lang_text.h"
#include "core/run_decisions.h"
#include "ui/wizard_controller.h"

namespace kvx::ui {
namespace {

using text::Text;
using text::TextView;

// Numbers of the language texts this file fetches through LangText.
enum TextNumber {
  kLicenceTitle = 24,
  kInformationTitle = 25,
  kInstalled = 31,
  kOpenProgram = 32,
  kMustRestart = 47,
  kAssociate = 97,
  kAdditionalSettings = 102,
};

// Names up to this length get a line of their own in a title.
constexpr size_t kShortName = 25;
// Caps the association boxes built on the first association screen; further user-choice entries
// get no box.
constexpr size_t kMaxAssociationBoxes = 8;

// A pattern "%1 Setup" with the name "MyApp" (5 characters) gives "MyApp\r\nSetup". A longer name,
// or a pattern not starting with %1, has every %1 replaced in place.
Text TitleWithName(TextView pattern, const Text& name) {
  if (text::StartsWith(pattern, u"%1") && name.size() <= kShortName) {
    return name + u"\r\n" + text::Trim(pattern.substr(2));
  }
  return text::ReplaceAll(pattern, u"%1", name);
}

}  // namespace

// A locked Next does nothing. The fallthroughs skip absent screens: from welcome with no
// information screen, the association screen shows if present, and otherwise the install starts.
void WizardController::OnNext() {
  if (NextLocked) return;
  switch (WhichScreen) {
    case WizardScreen::kWelcome:
      if (has_info_screen_) return ShowInformationScreen();
      [[fallthrough]];
    case WizardScreen::kInformation:
      if (has_association_screen_) return ShowAssociationScreen();
      [[fallthrough]];
    case WizardScreen::kAssociations:
      return StartInstall();
    case WizardScreen::kInstalling:
      return;
  }
}

// Back from associations returns to the information screen when there is one, and otherwise to
// welcome. Back does nothing on welcome or while installing.
void WizardController::OnBack() {
  if (WhichScreen == WizardScreen::kAssociations && has_info_screen_) {
    ShowInformationScreen();
  } else if (WhichScreen == WizardScreen::kInformation ||
             WhichScreen == WizardScreen::kAssociations) {
    ShowWelcomeScreen();
  }
}

void WizardController::OnAgree(bool agreed) {
  page_.agreed = agreed;
  NextLocked = !agreed;
  page_.next_enabled = agreed;
  Render();
}

void WizardController::OnCheck(WizardCheckBox WizardPage::*box, bool checked) {
  (page_.*box).checked = checked;
  Render();
}

void WizardController::OnAssociationCheck(size_t index, bool checked) {
  // Indexes past the page's boxes are ignored.
  if (index >= page_.associations.size()) return;
  page_.associations[index].checked = checked;
  Render();
}

void WizardController::ShowInformationScreen() {
  // The text is read before any page change, since reading it can end the run. A nonzero TEXTTYPE
  // picks the information title, and zero picks the licence title.
  const Text info = InformationText();
  const bool information = context_.items.disclaimer.TEXTTYPE != 0;
  HideScreenControls();
  WhichScreen = WizardScreen::kInformation;
  page_.title = TitleWithName(LangText(context_, information ? kInformationTitle : kLicenceTitle),
                              ProgramTitle());
  page_.instructions.clear();
  page_.info_visible = true;
  page_.info_text = info;
  // page_.agreed survives Back, so returning here keeps Next unlocked once the user has agreed.
  NextLocked = !page_.agreed;
  page_.next_enabled = page_.agreed;
  page_.back_visible = true;
  Render();
}

void WizardController::ShowAssociationScreen() {
  const auto& associations = context_.blocks.file_associations;
  // Boxes are built only once, so checks survive Back and Next. Only user_choice entries get a
  // box, each visible and checked, and association_index_ records which entry each box stands for.
  if (association_index_.empty()) {
    for (size_t i = 0; i < associations.size() && association_index_.size() < kMaxAssociationBoxes;
         ++i) {
      if (!associations[i].user_choice) continue;
      association_index_.push_back(i);
      page_.associations.push_back({true, true, associations[i].extension});
    }
  }
  HideScreenControls();
  WhichScreen = WizardScreen::kAssociations;
  const Text name = ProgramTitle();
  // A name longer than kShortName shares the line with the text; a shorter one gets a line of its
  // own.
  page_.title = name + (name.size() > kShortName ? u" " : u"\r\n") +
                LangText(context_, kAdditionalSettings);
  page_.instructions = LangText(context_, kAssociate);
  for (auto& box : page_.associations) box.visible = true;
  NextLocked = false;
  page_.next_enabled = true;
  page_.back_visible = true;
  Render();
}

void WizardController::ShowFinishScreen() {
  const auto& s = context_.settings;
  // Clearing the progress callback stops install progress from reaching the bar, and Cancel is
  // hidden in favour of Finish.
  finish_screen_ = true;
  context_.advance_progress_view = nullptr;
  page_.title = WithProgram(kInstalled);
  page_.instructions.clear();
  page_.busy = false;
  page_.cancel_visible = false;
  page_.finish_visible = true;
  // On this branch the reboot box starts unchecked and OnFinish restarts when it is left
  // unchecked. Otherwise the open-program and readme boxes show only when their settings name
  // something.
  if (RestartSetting(s) == 1) {
    page_.restart_label_visible = true;
    page_.restart_label = LangText(context_, kMustRestart);
    page_.reboot.visible = true;
    page_.reboot.checked = false;
  } else {
    page_.finish_program = {!s.OPENPROGRAM.empty(), s.OPENPROGRAMCHECKED, WithProgram(kOpenProgram)};
    page_.readme.visible = !s.OPENREADME.empty();
    page_.readme.checked = s.OPENREADMECHECKED;
  }
  Render();
}

}  // namespace kvx::ui
