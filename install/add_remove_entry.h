// The program's entry in Windows' Add/Remove Programs list, whose uninstall
// command starts the uninstaller with the uninstall data file.
#pragma once

#include <vector>

#include "install/registry_access.h"

namespace kvx::install {

inline constexpr char16_t kUninstallKeyBase[] =
    u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\";

struct AddRemoveValue {
  Text name;
  RegistryData data;
  uint32_t type;  // 1 REG_SZ, 4 REG_DWORD
};

// The key below the root, named after the program and its version.
Text AddRemoveKey(const EngineContext& context);
// HKEY_LOCAL_MACHINE for an all-users install, HKEY_CURRENT_USER for the current user.
RegistryRoot AddRemoveRoot(const EngineContext& context);
// The values in the order they are written.
std::vector<AddRemoveValue> AddRemoveValues(const EngineContext& context);

// Only with an uninstaller. Writes in the install's registry view; single
// value failures are ignored, and the uninstaller's line that deletes the key
// is recorded once the key exists.
void WriteAddRemoveEntry(EngineContext& context);

}  // namespace kvx::install
