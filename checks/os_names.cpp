/*
 * Builds a Windows display name from SystemFacts. Platform 1 takes the 9x path. Every other
 * platform takes the NT path, which names NT 3.51 and 4.0 from their text, the 10.0 generation by
 * build through the family table, and 5.0 to 6.4 from kNtNames plus a service-pack suffix.
 * kFamilies also serves the code matching through BuildFamilies and FamilyOfBuild. For each
 * product type, its min and max bounds cover every build without overlap.
 */
#include "checks/os_names.h"

namespace kvx::checks {
namespace {

using text::Contains;
using text::FromUInt;
using text::Text;

constexpr uint32_t kMaxBuild = UINT32_MAX;

constexpr Release kWindows10[] = {
    {10240, u"RTM"},          {10586, u"Version 1511"}, {14393, u"Version 1607"},
    {15063, u"Version 1703"}, {16299, u"Version 1709"}, {17134, u"Version 1803"},
    {17763, u"Version 1809"}, {18362, u"Version 1903"}, {18363, u"Version 1909"},
    {19041, u"Version 2004"}, {19042, u"Version 20H2"}, {19043, u"Version 21H1"},
    {19044, u"Version 21H2"}, {19045, u"Version 22H2"}};
constexpr Release kWindows11[] = {{22000, u"RTM"}, {22621, u"22H2"}};
constexpr Release kServer2016[] = {
    {14393, u"RTM"}, {16299, u"Version 1709"}, {17134, u"Version 1803"}};
constexpr Release kServer2019[] = {{17763, u"RTM"}};
constexpr Release kServer2022[] = {{20348, u"RTM"}};

// Fields: code, name, server, accepts_6_4, first_build, min_build, max_build, releases. A server
// build 18000 falls in 2019's range 17135 to 19550.
const std::array<BuildFamily, 5> kFamilies = {{
    {u"10", u"Windows 10", false, true, 10240, 0, 21999, kWindows10},
    {u"11", u"Windows 11", false, false, 22000, 22000, kMaxBuild, kWindows11},
    {u"2016", u"Windows Server 2016", true, true, 14393, 0, 17134, kServer2016},
    {u"2019", u"Windows Server 2019", true, false, 17763, 17135, 19550, kServer2019},
    {u"2022", u"Windows Server 2022", true, false, 20348, 19551, kMaxBuild, kServer2022},
}};

struct NtName {
  uint32_t major, minor;
  const char16_t* workstation;
  const char16_t* server;
};

constexpr NtName kNtNames[] = {
    {5, 0, u"Windows 2000", u"Windows 2000"},
    {5, 1, u"Windows XP", u"Windows XP"},
    {5, 2, u"Windows Server 2003", u"Windows Server 2003"},
    {6, 0, u"Windows Vista", u"Windows Server 2008"},
    {6, 1, u"Windows 7", u"Windows Server 2008 R2"},
    {6, 2, u"Windows 8", u"Windows Server 2012"},
    {6, 3, u"Windows 8.1", u"Windows Server 2012 R2"},
    {6, 4, u"Windows 10", u"Windows Server 2016"},
};

// The service-pack text tells the editions apart: 4.0 with " C" is 95 C, 4.10 with " A" is 98 SE.
// Minor 90 is the value ApplyVersion sets for ME.
Text Windows9xName(const SystemFacts& f) {
  const Text& sp = f.ServicePack;
  if (f.OsMajor != 4) return {};
  if (f.OsMinor == 0) {
    if (Contains(sp, u" C")) return u"Windows 95 C";
    return Contains(sp, u" B") ? u"Windows 95 B" : u"Windows 95 A";
  }
  if (f.OsMinor == 10) return Contains(sp, u" A") ? u"Windows 98 SE" : u"Windows 98";
  if (f.OsMinor == 90) return u"Windows ME";
  return {};
}

// Levels are tested from 1 to 6, so the highest level contained wins, and "SERVICE PACK 6A" then
// overrides it. Text without "SERVICE PACK" is RTM. Text holding it without a level 1 to 6 gives
// "Unknown SP Level".
Text NtFour(const SystemFacts& f) {
  const Text sp = text::ToUpper(f.ServicePack);
  if (!Contains(sp, u"SERVICE PACK")) return u"Windows NT 4.0 RTM";
  Text label = u"Unknown SP Level";
  for (char16_t level = u'1'; level <= u'6'; ++level) {
    if (Contains(sp, Text(u"SERVICE PACK ") + level)) label = Text(u"SP") + level;
  }
  if (Contains(sp, u"SERVICE PACK 6A")) label = u"SP6a";
  return u"Windows NT 4.0 " + label;
}

// Level 2, minor 0 gives " SP2"; level 1, minor 1 gives " SP1.1". Without a service pack, only
// 5.x, 6.0 and 6.1 get " RTM"; 6.2 and later get no suffix.
Text ServicePackSuffix(const SystemFacts& f) {
  if (f.ServicePackMajor != 0) {
    Text suffix = u" SP" + FromUInt(f.ServicePackMajor);
    if (f.ServicePackMinor != 0) suffix += u"." + FromUInt(f.ServicePackMinor);
    return suffix;
  }
  const bool rtm_named = f.OsMajor == 5 || (f.OsMajor == 6 && f.OsMinor <= 1);
  return rtm_named ? u" RTM" : u"";
}

// An exact release build gets its label: 19045 gives "Windows 10 Version 22H2". Any other build
// gets its number, as in "Windows 11 Build 22631".
Text TenGenerationName(const SystemFacts& f) {
  const BuildFamily& family = FamilyOfBuild(IsServer(f), f.OsBuild);
  for (const Release& release : family.releases) {
    if (release.build == f.OsBuild) return Text(family.name) + u" " + release.label;
  }
  return Text(family.name) + u" Build " + FromUInt(f.OsBuild);
}

// The 6.4 row names pre-release builds as Windows 10 or Server 2016. A version with no row gives
// an empty name.
Text NtName(const SystemFacts& f) {
  if (f.OsMajor == 3 && f.OsMinor == 51) return u"Windows NT 3.51";
  if (f.OsMajor == 4) return NtFour(f);
  if (f.OsMajor == 10 && f.OsMinor == 0) return TenGenerationName(f);
  for (const auto& row : kNtNames) {
    if (row.major == f.OsMajor && row.minor == f.OsMinor) {
      return (IsServer(f) ? row.server : row.workstation) + ServicePackSuffix(f);
    }
  }
  return {};
}

}  // namespace

const std::array<BuildFamily, 5>& BuildFamilies() { return kFamilies; }

const BuildFamily& FamilyOfBuild(bool server, uint32_t build) {
  for (const BuildFamily& family : kFamilies) {
    if (family.server == server && build >= family.min_build && build <= family.max_build) {
      return family;
    }
  }
  return kFamilies[0];  // unreachable: the bounds of each product type cover every build
}

Text OsReleaseName(const SystemFacts& facts) {
  return facts.OsPlatform == 1 ? Windows9xName(facts) : NtName(facts);
}

}  // namespace kvx::checks
