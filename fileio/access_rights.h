// Whether accounts other than the administrators could change a file or a
// folder that an elevated program is about to trust.
#pragma once

#include "core/text.h"
#include "platform/file_system.h"

namespace kvx::fileio {

// True when an account other than BUILTIN\Administrators, SYSTEM,
// TrustedInstaller and this process's own user could change the object's
// content or access list, or replace it in its folder (delete it where the
// folder lets that account add files, or delete it through the folder's
// delete-child right). A list that cannot be read counts as open.
bool WritableByNonAdministrators(platform::FileSystem& files, text::TextView path);

// True when such an account could put something of its own into the folder
// or change its list, or rename or replace it or any folder above it.
bool FolderOpenToNonAdministrators(platform::FileSystem& files, text::TextView folder);

}  // namespace kvx::fileio
