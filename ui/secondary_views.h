// The small modal windows besides the wizard, as their callers see them: the
// engine's own message box (Notice1), the create-folder question (CreateDir)
// and the folder chooser (frmFolderBrowse). The controllers in ui/ decide the
// texts; ui/win32 draws them.
#pragma once

#include <optional>
#include <vector>

#include "core/text.h"
#include "ui/language_font.h"

namespace kvx::ui {

enum class NoticeIcon { kInformation, kQuestion };

struct NoticeButton {
  text::Text caption;
  int result = 1;  // ReturnedMsgBoxResult when chosen: 1 OK, 2 Cancel, 6 Yes, 7 No
  bool bold = false;
};

// One showing of Notice1, fully decided by its controller.
struct NoticeBox {
  text::Text title;    // MsgWindowTitle, or LangText 22 when that is empty
  text::Text message;  // MessageToShow
  NoticeIcon icon = NoticeIcon::kInformation;
  bool vista_icons = true;  // WIN7INFO/WIN7QUESTION, else XPINFO/XPQUESTION
  std::vector<NoticeButton> buttons;  // right to left: cmdBtn1, cmdBtn2, cmdBtn3
  size_t default_index = 0;           // the button with the Enter role
  // Index of the button the close box and Esc choose (Cancel, or No, or the only button).
  size_t escape_index = 0;
  bool not_reboot_visible = false;  // chkNotReboot, unchecked
  text::Text not_reboot_text;
  ControlFont message_font, button_font;
};

struct NoticeAnswer {
  int result = 1;
  bool not_reboot_checked = false;
};

struct CreateFolderQuestion {
  text::Text caption = u"Create Folder?";
  text::Text question;  // LangText 17
  text::Text yes, no;   // LangText 18, 19
  bool vista_icons = true;
  ControlFont font;
};

class SecondaryViews {
 public:
  virtual ~SecondaryViews() = default;
  // Modal; loaded, shown, read and unloaded on every call.
  virtual NoticeAnswer ShowNotice(const NoticeBox& box) = 0;
  // True after "Yes".
  virtual bool AskCreateFolder(const CreateFolderQuestion& question) = 0;
  // File-system folders only, starting at start_folder; nullopt when cancelled.
  virtual std::optional<text::Text> ChooseFolder(text::TextView title,
                                                 text::TextView start_folder) = 0;
};

}  // namespace kvx::ui
