// The folder chooser: the shell's own folder browser, file-system folders
// only, with an editable path box, starting at the caller's folder.
#pragma once

#include <optional>

#include "core/text.h"

namespace kvx::ui::win32 {

// The chosen folder, or nullopt when the user cancelled. A typed full path
// that does not exist yet is returned as typed (the caller offers to create it).
std::optional<text::Text> ChooseFolderWithShell(text::TextView title,
                                                text::TextView start_folder);

}  // namespace kvx::ui::win32
