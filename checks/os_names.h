// Marketing names of Windows versions and the release tables of the Windows 10
// generation, whose releases share version 10.0 and differ only by build.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/system_facts.h"

namespace kvx::checks {

struct Release {
  uint32_t build;
  const char16_t* label;
};

// One family of the 10.0 generation: the builds it owns on version 10.0
// (inclusive bounds) and its known releases in ascending build order.
struct BuildFamily {
  const char16_t* code;  // as in OS code lists: "10", "11", "2016", "2019", "2022"
  const char16_t* name;
  bool server;
  bool accepts_6_4;  // the pre-release version 6.4 counts as this family
  uint32_t first_build;
  uint32_t min_build, max_build;
  std::span<const Release> releases;
};

const std::array<BuildFamily, 5>& BuildFamilies();

// The family a 10.0 build of the given product type belongs to.
const BuildFamily& FamilyOfBuild(bool server, uint32_t build);

inline bool IsServer(const SystemFacts& facts) { return facts.ProductType != 1; }

// The display name with its release or service-pack suffix ("Windows 7 SP1",
// "Windows 10 Version 22H2"); empty for a version without a known name.
text::Text OsReleaseName(const SystemFacts& facts);

}  // namespace kvx::checks
