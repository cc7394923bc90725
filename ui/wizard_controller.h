// The wizard window's logic (frmWizard1): which screen it shows with which
// texts, what each button does, the start of the install and its progress.
// It renders a WizardPage through the view after every change; without a
// view it keeps its state all the same.
#pragma once

#include <cstdint>

#include "core/engine_context.h"
#include "ui/install_start.h"
#include "ui/wizard_view.h"

namespace kvx::ui {

class WizardController : public WizardEvents, public InstallStartView {
 public:
  WizardController(EngineContext& context, WizardView* view);
  ~WizardController() override;

  // Form load: the welcome-and-folder screen with every caption.
  void Load();
  const WizardPage& page() const { return page_; }

  // The window's public state.
  WizardScreen WhichScreen = WizardScreen::kWelcome;
  bool NextLocked = false;
  text::Text RealCaption;   // the chosen folder, whole
  int16_t UILangChange = 0;  // twips the standard buttons move left
  int16_t CountTest = 0;     // loads so far: the splash closes on the first

  // WizardEvents.
  void OnNext() override;
  void OnBack() override;
  void OnCancel() override;
  void OnFinish() override;
  void OnChangeFolder() override;
  void OnAgree(bool agreed) override;
  void OnCheck(WizardCheckBox WizardPage::*box, bool checked) override;
  void OnAssociationCheck(size_t index, bool checked) override;
  void OnAbout() override;
  void OnHiddenKey(int function_key) override;

  // InstallStartView.
  bool ConfirmCreateFolder(text::TextView folder) override;
  void ShowInstalling() override;
  void EndInstalling() override;

  // The install sequence's progress steps.
  void UpdateProgBar();
  void ResetProgBar();
  int progress_value() const { return progress_value_; }

 private:
  // Load and captions.
  text::Text ProgramTitle() const;
  text::Text WithProgram(int number) const;
  void SetWizardCaptions();
  void SetFoundVersionTexts();
  void SetCheckBoxes();
  void SetLinkOwnerBoxes();
  // Screens.
  void ShowWelcomeScreen();
  void ShowInformationScreen();
  void ShowAssociationScreen();
  void ShowFinishScreen();
  void HideScreenControls();
  text::Text InformationText() const;
  // Start installing.
  void StartInstall();
  void MarkDeclinedAssociations();
  void KeepShortcutChoices();
  void ApplyLinkOwnerChoice();
  WizardProgressStyle ChooseProgressStyle() const;
  // The end.
  [[noreturn]] void EndRun(ExitCode code);
  void OpenInstallUrl();
  void Render();

  EngineContext& context_;
  WizardView* view_;
  WizardPage page_;
  bool has_info_screen_ = false;
  bool has_association_screen_ = false;
  bool folder_confirmed_ = false;
  bool finishing_ = false;
  bool finish_screen_ = false;
  std::vector<size_t> association_index_;  // page box -> file_associations entry
  WizardProgressStyle progress_style_ = WizardProgressStyle::kNone;
  int progress_value_ = 0;
  int progress_direction_ = 1;  // the classic bar's: +1 or -1
};

}  // namespace kvx::ui
