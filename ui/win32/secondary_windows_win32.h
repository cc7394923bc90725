// The secondary windows as real windows: Notice1, the create-folder question
// (Notice1's layout with the question icon and Yes/No) and the folder chooser.
#pragma once

#include "ui/secondary_views.h"

namespace kvx::ui::win32 {

class SecondaryWindowsWin32 final : public SecondaryViews {
 public:
  NoticeAnswer ShowNotice(const NoticeBox& box) override;
  bool AskCreateFolder(const CreateFolderQuestion& question) override;
  std::optional<text::Text> ChooseFolder(text::TextView title,
                                         text::TextView start_folder) override;
};

}  // namespace kvx::ui::win32
