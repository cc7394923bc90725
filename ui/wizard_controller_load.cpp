// Loading the wizard: the look, the captions of the welcome-and-folder screen
// and the shortcut check boxes.
#include "core/run_end.h"
#include "ui/lang_text.h"
#include "ui/language_font.h"
#include "ui/splash_view.h"
#include "ui/wizard_controller.h"
#include "ui/wizard_look.h"

namespace kvx::ui {
namespace {

using text::Text;

enum TextNumber {
  kCaption = 2,
  kWelcomeTitle = 5,
  kWillInstall = 6,
  kPrograms = 12,
  kStartMenu = 13,
  kDesktop = 14,
  kDoNotRestart = 41,
  kClickNext = 42,
  kClickArrow = 43,
  kChange = 44,
  kAgree = 45,
  kDisagree = 46,
  kFoundVersion = 48,
  kUpgradedIn = 49,
  kUpgraded = 50,
  kReadme = 63,
  kCreatedWith = 69,
  kOnlyMe = 81,
  kAllUsers = 82,
};

bool AnyChoosableAssociation(const EngineContext& context) {
  for (const auto& association : context.blocks.file_associations) {
    if (association.user_choice) return true;
  }
  return false;
}

}  // namespace

WizardController::WizardController(EngineContext& context, WizardView* view)
    : context_(context), view_(view) {}

WizardController::~WizardController() { context_.advance_progress_view = nullptr; }

Text WizardController::ProgramTitle() const {
  const auto& s = context_.settings;
  return s.DISPLAYVERSION == 1 ? s.NAME + s.VERSION : s.NAME;
}

Text WizardController::WithProgram(int number) const {
  return text::ReplaceAll(LangText(context_, number), u"%1", ProgramTitle());
}

void WizardController::Load() {
  const auto& s = context_.settings;
  const bool interactive = s.RunMode == RunMode::kInteractive;
  const auto& disclaimer = context_.items.disclaimer;
  has_info_screen_ = interactive && (!disclaimer.text.empty() || !disclaimer.file.empty());
  has_association_screen_ = interactive && AnyChoosableAssociation(context_);
  if (CountTest++ == 0 && context_.splash_window) context_.splash_window->Close();
  const WizardLook look = BuildWizardLook(context_);
  UILangChange = static_cast<int16_t>(look.button_offset_twips);
  if (view_) view_->Open(look);
  RealCaption = s.DefaultInstallFolder;
  if (!s.FoundVersion.empty() && s.UPGRADEFOLDERMODE == 3) RealCaption = s.OldFolder;
  SetCheckBoxes();
  ShowWelcomeScreen();
}

void WizardController::SetWizardCaptions() {
  const bool standard_buttons = EffectiveWizardStyle(context_) == u"WIZARD3";
  page_.caption = WithProgram(kCaption);
  page_.title = WithProgram(kWelcomeTitle);
  page_.instructions = WithProgram(kWillInstall);
  page_.more_instructions = LangText(context_, standard_buttons ? kClickNext : kClickArrow);
  page_.change_link = LangText(context_, kChange);
  page_.programs.text = LangText(context_, kPrograms);
  page_.start_menu.text = LangText(context_, kStartMenu);
  page_.desktop.text = LangText(context_, kDesktop);
  page_.current_user.text = LangText(context_, kOnlyMe);
  page_.all_users.text = LangText(context_, kAllUsers);
  page_.agree_text = LangText(context_, kAgree);
  page_.disagree_text = LangText(context_, kDisagree);
  page_.reboot.text = LangText(context_, kDoNotRestart);
  page_.readme.text = LangText(context_, kReadme);
  SetFoundVersionTexts();
}

// An installed version is upgraded: in a folder the user may change (mode 1),
// in the default folder (mode 2) or in its own folder (mode 3).
void WizardController::SetFoundVersionTexts() {
  const auto& s = context_.settings;
  page_.change_link_visible = true;
  if (s.FoundVersion.empty()) return;
  const Text found = text::ReplaceAll(LangText(context_, kFoundVersion), u"%1", s.FoundVersion);
  page_.change_link_visible = s.UPGRADEFOLDERMODE == 1;
  if (s.UPGRADEFOLDERMODE != 3) {
    page_.instructions = found + u" " + LangText(context_, kUpgradedIn);
  } else if (context_.language.english_in_use) {
    page_.instructions = u"This installer found " + s.FoundVersion +
                         u" on your computer in the following folder. " +
                         LangText(context_, kUpgraded);
  } else {
    page_.instructions = found + u" " + LangText(context_, kUpgraded);
  }
}

void WizardController::SetCheckBoxes() {
  const auto& s = context_.settings;
  page_.programs.checked = s.PROGRAMSCHECKVALUE;
  page_.start_menu.checked = s.STARTMENUCHECKVALUE;
  page_.desktop.checked = s.DESKTOPCHECKVALUE;
  page_.all_users.checked = true;
  page_.current_user.checked = true;
}

// The welcome-and-folder screen, with the choices made so far.
void WizardController::ShowWelcomeScreen() {
  const auto& s = context_.settings;
  WhichScreen = WizardScreen::kWelcome;
  NextLocked = false;
  context_.advance_progress_view = nullptr;
  HideScreenControls();
  SetWizardCaptions();
  page_.folder_visible = true;
  page_.install_path = RealCaption;
  page_.programs.visible = s.PROGRAMSCHECKVISIBLE;
  page_.start_menu.visible = s.STARTMENUCHECKVISIBLE;
  page_.desktop.visible = s.DESKTOPCHECKVISIBLE;
  SetLinkOwnerBoxes();
  page_.about_visible = s.SHOWABOUTBUTTON;
  page_.next_visible = page_.next_enabled = true;
  page_.back_visible = false;
  page_.cancel_visible = page_.cancel_enabled = true;
  page_.busy = page_.animation_visible = false;
  page_.progress = WizardProgressStyle::kNone;
  Render();
}

// Offered only when every shortcut goes to the same owner.
void WizardController::SetLinkOwnerBoxes() {
  const auto& s = context_.settings;
  page_.all_users.visible = s.SHOWLINKCHANGEOPTION && s.LinkScope == u"ALL";
  page_.current_user.visible = s.SHOWLINKCHANGEOPTION && s.LinkScope == u"USER";
}

void WizardController::HideScreenControls() {
  page_.folder_visible = page_.change_link_visible = false;
  for (auto box : {&WizardPage::programs, &WizardPage::start_menu, &WizardPage::desktop,
                   &WizardPage::all_users, &WizardPage::current_user}) {
    (page_.*box).visible = false;
  }
  page_.info_visible = false;
  for (auto& box : page_.associations) box.visible = false;
  page_.about_visible = false;
  page_.more_instructions.clear();
}

void WizardController::OnAbout() {
  ShowMessage(context_, text::ReplaceAll(LangText(context_, kCreatedWith), u"%1",
                                                  context_.settings.BuilderVersion));
}

void WizardController::Render() {
  page_.screen = WhichScreen;
  if (view_) view_->Render(page_);
}

}  // namespace kvx::ui
