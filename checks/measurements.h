// Disk, memory, processor and display measurements: each fills its texts in
// the system facts and compares them with a requirement such as "500M",
// "2G" or "1.5G". Results: 1 (or any non-zero value for the processor) met,
// 0 not met, -1 not measurable (callers treat -1 as met).
#pragma once

#include <cstdint>

#include "core/engine_context.h"

namespace kvx::checks {

// A size as its text shows it: hundredths of its unit ('B', 'K', 'M', 'G').
struct SizeValue {
  int64_t hundredths = 0;
  char16_t unit = u'B';
  bool operator==(const SizeValue&) const = default;
};

// Four decimals rounded, then cut after two; memory keeps whole numbers
// below gigabytes.
SizeValue DiskSize(uint64_t bytes);
SizeValue MemorySize(uint64_t bytes);
// Total memory as the nominal size it stands for (1023M becomes 1G, 3.99G 4G).
SizeValue SnapMemorySize(SizeValue size);
// "931.5G", "512M", "0B"; trailing zeros dropped, the regional separator.
text::Text SizeText(SizeValue size, text::TextView decimal_separator);

int CompareDiskRequirement(text::TextView requirement, SizeValue free);
int CompareMemoryRequirement(text::TextView requirement, SizeValue measured);

text::Text SpeedText(uint64_t mhz);  // "2904 Mhz"
// The requirement as messages show it: "2 Ghz", "800 Mhz".
text::Text CpuRequirementText(text::TextView requirement);
int CompareCpuRequirement(text::TextView requirement, uint64_t mhz);

// Free and total space of a drive ("C").
int MeasureDiskSpace(EngineContext& context, text::TextView drive, text::TextView requirement);
enum class MemoryKind { kTotal = 0, kFree = 1 };
int MeasureMemory(EngineContext& context, text::TextView requirement, MemoryKind which);
// The speed checked is that of the first processor, or of all combined under
// "CPUALL:" or when the first reports 0.
int MeasureCpu(EngineContext& context, text::TextView requirement);

// Bits per pixel of the desktop; -1 when below 2.
int GetVideoBitDepth(platform::System& system);
void MeasureDisplay(EngineContext& context);

// Everything the log header's Windows and hardware lines print; the drive is
// that of the destination folder.
void MeasureForLogHeader(EngineContext& context, text::TextView drive);

}  // namespace kvx::checks
