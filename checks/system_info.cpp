/*
 * Fills SystemFacts. DetectOperatingSystem applies the version query and the WOW64 flag. When
 * settings.OSDIAG parses as six dot-separated fields, that simulated version overrides them.
 * OsName is derived last, so it reflects any simulation. The runtime library's version is looked
 * for in the system folder and then the setup folder. "-1" serves as a not-found marker, which
 * DetectRuntimeVersion turns into an empty version.
 */
#include "checks/system_info.h"

#include "checks/os_names.h"

namespace kvx::checks {
namespace {

using text::Text;
using text::TextView;

constexpr uint32_t kWindows9x = 1;
constexpr uint32_t kWindowsMeBuild = 0x045A0BB8;

bool StartsWithDigit(TextView field) {
  const Text trimmed = text::Trim(field);
  return !trimmed.empty() && trimmed[0] >= u'0' && trimmed[0] <= u'9';
}

std::vector<Text> SplitAtDots(TextView value) {
  std::vector<Text> fields;
  size_t start = 0;
  // Empty fields are kept, so "a..b" gives three fields, and there is always at least one.
  for (size_t dot; (dot = value.find(u'.', start)) != TextView::npos; start = dot + 1) {
    fields.emplace_back(value.substr(start, dot - start));
  }
  fields.emplace_back(value.substr(start));
  return fields;
}

bool FileExists(EngineContext& context, TextView path) {
  uint32_t attributes = 0;
  return context.platform.files.GetAttributes(path, attributes) == 0;
}

Text VersionText(const platform::FileVersionInfo& v) {
  return text::FromUInt(v.major) + u"." + text::FromUInt(v.minor) + u"." +
         text::FromUInt(v.build) + u"." + text::FromUInt(v.revision);
}

}  // namespace

void ApplyVersion(const platform::OsVersion& version, SystemFacts& facts) {
  facts.OsMajor = version.major;
  facts.OsMinor = version.minor;
  facts.OsBuild = version.build;
  facts.OsPlatform = version.platform_id;
  facts.IsWindowsNt = version.platform_id != kWindows9x;
  facts.ServicePack = text::CutAtNul(version.service_pack);
  if (version.platform_id == kWindows9x) {
    // 9x reports ME as 4.10 with the build kWindowsMeBuild; minor becomes 90 so naming and checks
    // see ME.
    if (version.major == 4 && version.minor == 10 && version.build == kWindowsMeBuild) {
      facts.OsMinor = 90;
    }
    // A 9x build above 5000 keeps only its low 16 bits.
    if (version.build > 5000) facts.OsBuild = version.build & 0xFFFF;
  }
  // The extended fields exist from Windows 2000 on.
  const bool extended = version.major > 4;
  facts.ServicePackMajor = extended ? version.service_pack_major : 0;
  facts.ServicePackMinor = extended ? version.service_pack_minor : 0;
  facts.SuiteMask = extended ? version.suite_mask : 0;
  // Before Windows 2000 the product type is 1, which IsServer treats as workstation.
  facts.ProductType = extended ? version.product_type : 1;
}

std::optional<SimulatedVersion> ParseOsDiag(TextView value) {
  const auto fields = SplitAtDots(value);
  if (fields.size() != 6) return std::nullopt;
  auto number = [&](size_t i) { return text::LeadingInteger(fields[i]); };
  SimulatedVersion version{};
  version.major = static_cast<uint32_t>(number(0));
  version.minor = static_cast<uint32_t>(number(1));
  version.build = static_cast<uint32_t>(number(2));
  version.service_pack_major = static_cast<uint16_t>(number(3));
  version.product_type = static_cast<uint8_t>(number(4));
  // A sixth field that does not start with a digit (empty, "x64") counts as 64-bit; a numeric one
  // only when it is 1. "6.1.7601.1.3.1" simulates 64-bit Server 2008 R2 SP1.
  version.is_64_bit = !StartsWithDigit(fields[5]) || number(5) == 1;
  return version;
}

void ApplySimulatedVersion(const SimulatedVersion& version, SystemFacts& facts) {
  facts.OsMajor = version.major;
  facts.OsMinor = version.minor;
  facts.OsBuild = version.build;
  facts.ServicePackMajor = version.service_pack_major;
  // The simulated version names its service pack by the major level alone.
  facts.ServicePackMinor = 0;
  facts.ProductType = version.product_type;
  facts.Is64BitWindows = version.is_64_bit;
  // The detected service-pack text is cleared so it cannot contradict the simulated level.
  facts.ServicePack.clear();
}

void DetectOperatingSystem(EngineContext& context) {
  auto& system = context.platform.system;
  SystemFacts& facts = context.system;
  ApplyVersion(system.GetVersion(), facts);
  // IsWow64 is what marks 64-bit Windows here.
  facts.Is64BitWindows = system.IsWow64();
  if (auto simulated = ParseOsDiag(context.settings.OSDIAG)) {
    ApplySimulatedVersion(*simulated, facts);
  }
  facts.OsName = OsReleaseName(facts);
}

Text OsDisplayName(const SystemFacts& facts) {
  if (!facts.OsName.empty()) return facts.OsName;
  return u"Windows " + text::FromUInt(facts.OsMajor) + u"." + text::FromUInt(facts.OsMinor);
}

Text Get32BitSystemFolder(platform::System& system) {
  Text folder = system.GetSystemWow64Directory();
  // At most one trailing backslash is removed.
  if (text::EndsWith(folder, u"\\")) folder.pop_back();
  return folder;
}

Text GetRuntimeVersion(EngineContext& context) {
  Text path = context.platform.system.GetSystemDirectory() + u"\\" + kRuntimeLibrary;
  if (!FileExists(context, path)) {
    path = context.settings.SetupFolder + u"\\" + kRuntimeLibrary;
    // "-1" here becomes an empty RuntimeVersion in DetectRuntimeVersion.
    if (!FileExists(context, path)) return u"-1";
  }
  platform::FileVersionInfo version;
  if (context.platform.shell.GetFileVersion(path, version) != 0 || !version.has_fixed) {
    return u"-1";
  }
  // Major 0 also yields an empty version, so the log shows it the same as a missing file.
  return version.major == 0 ? Text() : VersionText(version);
}

void DetectRuntimeVersion(EngineContext& context) {
  const Text version = GetRuntimeVersion(context);
  context.system.RuntimeName = kRuntimeLibrary;
  context.system.RuntimeVersion = version == u"-1" ? Text() : version;
}

}  // namespace kvx::checks
