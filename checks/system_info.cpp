#include "checks/system_info.h"

namespace kvx::checks {

void DetectOperatingSystem(EngineContext& context) {
  auto& system = context.platform.system;
  const auto version = system.GetVersion();
  auto& facts = context.system;
  facts.OsMajor = version.major;
  facts.OsMinor = version.minor;
  facts.OsBuild = version.build;
  facts.ServicePack = version.service_pack;
  facts.ServicePackMajor = version.service_pack_major;
  facts.Is64BitWindows = system.IsWow64();
}

text::Text OsDisplayName(const SystemFacts& facts) {
  if (!facts.OsName.empty()) return facts.OsName;
  return u"Windows " + text::FromUInt(facts.OsMajor) + u"." + text::FromUInt(facts.OsMinor);
}

}  // namespace kvx::checks
