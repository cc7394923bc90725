// The entries of the installed-files list that the file phase writes and the
// rollback and the uninstaller read: a plain path, or for a DLL or OCX the
// path followed by its bitness and registration markers.
#pragma once

#include "core/text.h"

namespace kvx::install {

struct InstalledLibrary {
  text::Text path;
  bool is_64bit = false;
  bool unregister = true;
};

// path + "<64BIT>" or "<32BIT>" + "<NOREG>" or "<YESREG>".
text::Text InstalledLibraryEntry(text::TextView path, bool is_64bit, bool no_reg);

// The entry's path without its markers, trimmed.
text::Text InstalledEntryPath(text::TextView entry);

InstalledLibrary ParseInstalledLibrary(text::TextView entry);

}  // namespace kvx::install
