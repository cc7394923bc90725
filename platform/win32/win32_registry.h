// The registry through the wide-character Win32 registry API, with the 32-bit
// and 64-bit views selected per call.
#pragma once

#include "platform/registry.h"

namespace kvx::win32 {

using platform::RegistryRoot;
using platform::RegistryValue;
using platform::RegistryView;
using platform::WinError;
using text::Text;
using text::TextView;

class Win32Registry final : public platform::Registry {
 public:
  WinError KeyExists(RegistryRoot root, TextView key, RegistryView view) override;
  WinError CreateKey(RegistryRoot root, TextView key, RegistryView view) override;
  WinError DeleteKey(RegistryRoot root, TextView key, RegistryView view) override;
  WinError QueryValue(RegistryRoot root, TextView key, TextView name, RegistryView view,
                      RegistryValue& value) override;
  WinError SetValue(RegistryRoot root, TextView key, TextView name, RegistryView view,
                    const RegistryValue& value) override;
  WinError DeleteValue(RegistryRoot root, TextView key, TextView name,
                       RegistryView view) override;
  WinError EnumKeys(RegistryRoot root, TextView key, RegistryView view,
                    std::vector<Text>& names) override;
  WinError EnumValues(RegistryRoot root, TextView key, RegistryView view,
                      std::vector<Text>& names) override;
};

}  // namespace kvx::win32
