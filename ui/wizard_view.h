// The wizard window (frmWizard1) as its controller sees it: the controller
// decides every text, which controls show and what each button does, and
// hands the view one WizardPage to render after each change. The view tells
// the controller what the user did through WizardEvents. Passive and very
// silent runs have no view.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"
#include "ui/language_font.h"

namespace kvx::ui {

// WhichScreen values.
enum class WizardScreen : int16_t {
  kWelcome = 1,       // welcome and folder
  kInformation = 2,   // information or licence text
  kAssociations = 3,  // file associations to choose
  kInstalling = 4,    // installing, then the finish screen
};

struct WizardCheckBox {
  bool visible = false;
  bool checked = false;
  text::Text text;
};

enum class WizardProgressStyle {
  kNone,
  kModern,   // bar from 0 to 100 with a percentage label
  kClassic,  // back-and-forth bar
};

// Everything the panel shows. The view renders a whole page at a time.
struct WizardPage {
  WizardScreen screen = WizardScreen::kWelcome;
  text::Text caption;            // window caption
  text::Text title;              // lblMainTitle (may hold a line break)
  text::Text instructions;       // lblMainInstructions
  text::Text more_instructions;  // lblMoreInstructions
  bool folder_visible = false;   // lblInstallPath
  // RealCaption: the whole folder. The view shortens what it displays to fit
  // the label (MakeSureLocLabelFits) and never changes this text.
  text::Text install_path;
  bool change_link_visible = false;  // lblChangeSelFolder
  text::Text change_link;
  WizardCheckBox programs, start_menu, desktop;  // chkPrograms, chkStartMenu, chkDesktop
  WizardCheckBox all_users, current_user;        // chkAllUsers, chkCurrentUser
  bool info_visible = false;                     // txtInfoText, InfoAgree, InfoDisagree
  text::Text info_text;
  text::Text agree_text, disagree_text;
  bool agreed = false;  // InfoAgree selected (else InfoDisagree)
  std::vector<WizardCheckBox> associations;  // CheckBoxW1 to CheckBoxW8
  WizardProgressStyle progress = WizardProgressStyle::kNone;
  WizardCheckBox finish_program, readme, reboot;  // chkFinish, chkReadme, chkReboot
  bool restart_label_visible = false;             // lblRestart
  text::Text restart_label;
  bool next_visible = true, next_enabled = true;
  bool back_visible = false;
  bool cancel_visible = true, cancel_enabled = true;
  bool finish_visible = false;
  bool about_visible = false;  // cmdAbout
  bool busy = false;           // hourglass cursor while installing
  bool animation_visible = false;  // the animated picture runs
};

// What does not change while the window is up: the GUI type's look.
struct WizardLook {
  text::Text style = u"WIZARD1";  // WIZARD1, WIZARD2 or WIZARD3
  bool standard_buttons = false;  // WIZARD3: "Next", "Back", "Cancel", "  OK"
  bool flat_disabled_buttons = false;  // WIZARD2's picture buttons
  // Built-in pictures: resource names (bitmap MODERN05, MODERNSMALL25,
  // MODERNSMALL16, or the JPEG WIZARD2IMAGE).
  text::Text left_resource, small_resource;
  // Pictures from the setup folder replacing the built-in ones; empty: none.
  // One that cannot be read falls back to the resource (the view logs it).
  text::Text left_file, small_file;
  int16_t scale_mode = 1;      // HIRESOLUTIONSCALE: 1, 2 or 3
  int button_offset_twips = 0;  // UILangChange
  // Fonts of the current language: labels, the bold title, buttons.
  ControlFont label_font, title_font, button_font;
  text::Text next_text, back_text, cancel_text, finish_text;  // standard buttons
  text::Text about_menu_text;  // system-menu about entry; empty: none
  bool taskbar_progress = false;  // SHOWTASKPROGRESSBAR: on Windows 7 and later
  // The animated picture (a GIF file, "KVXTEMP.GIF" in the temp folder) shown
  // while installing; empty: no animation.
  text::Text animation_file;
};

// What the user did; the view calls these from its message loop.
class WizardEvents {
 public:
  virtual ~WizardEvents() = default;
  virtual void OnNext() = 0;
  virtual void OnBack() = 0;
  virtual void OnCancel() = 0;  // also the close box and Esc
  virtual void OnFinish() = 0;
  virtual void OnChangeFolder() = 0;
  virtual void OnAgree(bool agreed) = 0;
  // A check box the user toggled: its member in WizardPage, by identity.
  virtual void OnCheck(WizardCheckBox WizardPage::*box, bool checked) = 0;
  virtual void OnAssociationCheck(size_t index, bool checked) = 0;
  virtual void OnAbout() = 0;
  // Alt + function key (11 or 12).
  virtual void OnHiddenKey(int function_key) = 0;
};

class WizardView {
 public:
  virtual ~WizardView() = default;
  // Creates the window (hidden) with the look of its GUI type.
  virtual void Open(const WizardLook& look) = 0;
  virtual void Render(const WizardPage& page) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Progress bar value (0 to 100 for the modern bar; the classic bar's
  // position); the taskbar button follows when the look asks for it.
  virtual void SetProgress(WizardProgressStyle style, int value) = 0;
  // Runs the window's message loop; the run ends inside an event (EndSetup).
  virtual void Run(WizardEvents& events) = 0;
  virtual void Close() = 0;
  // Pictures that could not be read (the built-in one shows instead), for
  // the install log; empty when all loaded.
  virtual std::vector<text::Text> PictureFailures() const { return {}; }
};

}  // namespace kvx::ui
