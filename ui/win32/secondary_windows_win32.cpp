#include "ui/win32/secondary_windows_win32.h"

#include "ui/win32/folder_chooser.h"
#include "ui/win32/notice_window.h"

namespace kvx::ui::win32 {
namespace {

constexpr int kYes = 6, kNo = 7;

// CreateDir: Yes on the left of No, Yes answering Enter, No the close box.
NoticeBox CreateFolderBox(const CreateFolderQuestion& question) {
  NoticeBox box;
  box.title = question.caption;
  box.message = question.question;
  box.icon = NoticeIcon::kQuestion;
  box.vista_icons = question.vista_icons;
  box.buttons = {NoticeButton{question.no, kNo, false}, NoticeButton{question.yes, kYes, false}};
  box.default_index = 1;
  box.escape_index = 0;
  box.message_font = question.font;
  box.button_font = question.font;
  return box;
}

}  // namespace

NoticeAnswer SecondaryWindowsWin32::ShowNotice(const NoticeBox& box) {
  NoticeWindow window;
  return window.Run(box);
}

bool SecondaryWindowsWin32::AskCreateFolder(const CreateFolderQuestion& question) {
  NoticeWindow window;
  return window.Run(CreateFolderBox(question)).result == kYes;
}

std::optional<text::Text> SecondaryWindowsWin32::ChooseFolder(text::TextView title,
                                                              text::TextView start_folder) {
  return ChooseFolderWithShell(title, start_folder);
}

}  // namespace kvx::ui::win32
