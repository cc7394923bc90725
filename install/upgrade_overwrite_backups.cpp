// Whether the old version's overwrite-backup set holds a file from a path. The
// old uninstaller puts such backups back, so a file the upgrade wants to keep
// in place there would be replaced; those items wait in the temp folder.
#include "install/upgrade_internal.h"

namespace kvx::install {

bool InOverwriteBackups(EngineContext& context, TextView set, TextView text, OverwriteMatch mode) {
  const Text index =
      context.settings.OldFolder + u"\\OverwriteFileBackups\\" + text::Trim(set) + u"\\ovindex.dat";
  if (!context.files.FileExistsU(index)) return false;
  for (const auto& line : upgrade::ReadLines(context, index)) {
    if (!text::Contains(line, u"<TO>")) continue;
    const Text former = text::ToLower(text::After(line, u"<TO>"));
    switch (mode) {
      case OverwriteMatch::kExact:
        if (former == text) return true;
        break;
      case OverwriteMatch::kContains:
        if (text::Contains(former, text)) return true;
        break;
      case OverwriteMatch::kFolder:
        if (upgrade::FolderOf(former) == text) return true;
        break;
    }
  }
  return false;
}

}  // namespace kvx::install
