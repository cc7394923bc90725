// Deletion decided at the moment of deletion: the file or folder is opened
// itself (a link or junction as such, never what it points to), the handle
// says where it really is, and the deletion goes through that same handle,
// so a folder on the way that was swapped for a junction after any earlier
// look cannot send it elsewhere.
#pragma once

#include "core/engine_context.h"

namespace kvx::uninstaller {

using text::Text;
using text::TextView;

enum class HandleDeletion {
  kDeleted,
  kElsewhere,    // the handle reached another place than the path names: left alone
  kUnavailable,  // Windows before Vista: no such calls
  kFailed,       // could not be opened or deleted (in use, denied, a folder not empty)
};

// `reached` is where the handle really was when it is not where the path names.
HandleDeletion DeleteThroughHandle(EngineContext& context, TextView path, Text& reached);

// An empty folder, or a link as such, removed through a handle on it where
// the path names exactly where the handle is (by name before Vista); false
// when it stays.
bool RemoveEmptyFolder(platform::FileSystem& fs, TextView path);

}  // namespace kvx::uninstaller
