// What Windows this is: version numbers, service pack, product type, 64-bit
// and the release name; the simulated version of "OSDIAG:"; the runtime
// library's version and the 32-bit system folder.
#pragma once

#include <optional>

#include "core/engine_context.h"
#include "platform/system.h"

namespace kvx::checks {

// The newest Windows this engine knows; the OS check accepts up to it.
constexpr uint32_t kMaxKnownMajor = 11;
constexpr uint32_t kMaxKnownMinor = 9;

// The library whose version the log header reports: the C runtime the engine
// is linked against.
constexpr char16_t kRuntimeLibrary[] = u"msvcrt.dll";

// Fills the OS fields and OsName from the version query. When "OSDIAG:" holds
// a simulated version (the second run, after the definition is read), that
// version replaces the detected one.
void DetectOperatingSystem(EngineContext& context);

// The version as the query reports it, with the Windows ME and 9x build rules.
void ApplyVersion(const platform::OsVersion& version, SystemFacts& facts);

// "major.minor.build.spMajor.productType.64bit"; nothing unless exactly six
// dot-separated fields.
struct SimulatedVersion {
  uint32_t major, minor, build;
  uint16_t service_pack_major;
  uint8_t product_type;
  bool is_64_bit;
};
std::optional<SimulatedVersion> ParseOsDiag(text::TextView value);
void ApplySimulatedVersion(const SimulatedVersion& version, SystemFacts& facts);

// The OS name for messages: the release name, or "Windows " + major.minor.
text::Text OsDisplayName(const SystemFacts& facts);

// GetSystemWow64Directory without its trailing backslash; empty on 32-bit
// Windows or when the call fails.
text::Text Get32BitSystemFolder(platform::System& system);

// File version "a.b.c.d" of the runtime library, looked for in the system
// folder and then in the setup folder: "-1" when it is in neither or has no
// readable version, empty when its major version is 0.
text::Text GetRuntimeVersion(EngineContext& context);

// RuntimeName and RuntimeVersion for the log header (empty version: unknown).
void DetectRuntimeVersion(EngineContext& context);

}  // namespace kvx::checks
