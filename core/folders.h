// The folder fields every subsystem reads. Start-up fills the basic ones from
// Windows; the definition's folder resolution refines them.
#pragma once

#include "core/text.h"

namespace kvx {

struct Folders {
  text::Text TempFolder;          // no trailing backslash
  text::Text SystemFolder;        // the 32-bit system folder for the engine
  text::Text NativeSystemFolder;  // system32 seen without redirection (64-bit Windows)
  text::Text SysWow64Folder;
  text::Text WindowsFolder;
  text::Text ProgramFilesFolder;
  text::Text LocalAppDataFolder;
  text::Text CommonAppDataFolder;
  text::Text ProgramFolder;       // the chosen installation folder
};

}  // namespace kvx
