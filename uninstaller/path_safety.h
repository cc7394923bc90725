// Where the uninstaller never deletes, whatever a data file says: a drive
// root, the Windows, system, Program Files and profile folders themselves,
// and anything reached through a link or junction.
#pragma once

#include <unordered_set>
#include <vector>

#include "core/path_parts.h"
#include "core/text.h"
#include "platform/platform.h"

namespace kvx::uninstaller {

using text::Text;
using text::TextView;

class PathSafety {
 public:
  explicit PathSafety(platform::Platform& platform);

  // A drive root, a share root or one of the system's own folders.
  bool IsProtectedFolder(TextView path) const;
  // True when some folder on the way to path (path itself excluded) is a
  // link or junction; such paths are left alone.
  bool ThroughLink(TextView path);
  // A file or folder the uninstaller may delete: not protected and not behind a link.
  bool MayRemove(TextView path) { return !IsProtectedFolder(path) && !ThroughLink(path); }

 private:
  static Text Key(TextView path);
  bool IsLink(TextView folder);

  platform::FileSystem& files_;
  std::unordered_set<Text> protected_;     // upper-cased, no trailing backslash
};

// The folder part of a path: the text before its last backslash.
using text::FolderOf;

}  // namespace kvx::uninstaller
