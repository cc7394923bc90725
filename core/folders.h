// The folder fields every subsystem reads. Start-up fills the basic ones from
// Windows; the definition's folder resolution refines them.
#pragma once

#include "core/text.h"

namespace kvx {

struct Folders {
  text::Text TempFolder;          // no trailing backslash
  text::Text SystemFolder;        // system32 as Windows names it (redirected for the engine)
  text::Text SysWow64Folder;      // the 32-bit system folder on 64-bit Windows, else empty
  text::Text WindowsFolder;
  text::Text ProgramFilesFolder;
  text::Text LocalAppDataFolder;
  text::Text CommonAppDataFolder;
  text::Text ProgramFolder;       // the chosen installation folder

  // --- folders and placeholders ---
  text::Text FontsFolder;
  text::Text ScratchFolder;       // TempFolder, or SystemFolder when that is empty
  text::Text CommonFilesFolder;   // matches the install's bitness, as ProgramFilesFolder
  text::Text PerUserBaseFolder;   // base folder of a standard-user install
  bool AdminFoldersUsed = false;  // the definition names folders a standard user cannot write
  text::Text AccessFolder;        // Microsoft Access found by the prerequisite checks
  text::Text AccessBits;          // "32" or "64"

  // --- other system integrations (install/integrations) ---
  // Line 1 of the Office/Access checker's information file: where the second
  // detection of the Access folder falls back.
  text::Text CheckerAccessFolder;
};

}  // namespace kvx
