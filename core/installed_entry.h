// One Add/Remove Programs entry that matched the search for an installed
// version of the program.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "platform/registry.h"

namespace kvx {

struct InstalledEntry {
  platform::RegistryRoot root = platform::RegistryRoot::kLocalMachine;
  text::Text keyName;  // below SOFTWARE\MICROSOFT\WINDOWS\CURRENTVERSION\UNINSTALL
  text::Text displayName;
  text::Text displayVersion;
  text::Text folder;
  text::Text uninstallCommand;
  bool ownInstall = false;  // the uninstall command names one of our uninstall data files
  text::Text dataPath;
  text::Text uninstallerPath;
  int32_t dataEncoding = 1200;
  int16_t installMode = 0;  // 1, 2, 3, 100, 101, 102; 0 unknown
  text::Text loggedOnUser;
  text::Text installAccount;
};

inline constexpr size_t kMaxInstalledEntries = 39;

}  // namespace kvx
