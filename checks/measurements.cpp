/*
 * Turns raw byte counts, registry processor speeds and display data into SizeValue figures and
 * texts kept in the system facts, and compares them with requirement strings. A requirement is
 * parsed as a number followed by a one-letter unit. Sizes are held in hundredths of B, K, M or G,
 * stepping by 1024, while a requirement in megabytes is turned into gigabytes at 1000. The disk
 * and memory measurements clear their facts first, so a failed measurement leaves those texts
 * empty.
 */
#include "checks/measurements.h"

#include <cmath>
#include <vector>

#include "checks/system_info.h"

namespace kvx::checks {
namespace {

using text::Text;
using text::TextView;

constexpr int kMaxProcessors = 64;
constexpr char16_t kProcessorKey[] = u"Hardware\\Description\\System\\CentralProcessor\\";

struct Requirement {
  Text number_text;
  double number = 0;
  char16_t unit = 0;
};

Requirement ParseRequirement(TextView requirement) {
  Requirement r;
  // The last character is the unit and the rest is the number: "1.5G" gives unit 'G', number text
  // "1.5" and number 1.5. An empty requirement leaves unit 0, which every comparison reports as
  // not met.
  const Text upper = text::Trim(text::ToUpper(requirement));
  if (upper.empty()) return r;
  r.unit = upper.back();
  r.number_text = text::Trim(TextView(upper).substr(0, upper.size() - 1));
  r.number = text::LeadingNumber(upper);
  return r;
}

bool IsSmallUnit(char16_t unit) { return unit == u'K' || unit == u'B'; }
double Number(SizeValue size) { return static_cast<double>(size.hundredths) / 100.0; }
double RoundToTenth(double value) { return text::RoundHalfEven(value * 10.0) / 10.0; }

SizeValue ToSize(uint64_t bytes, bool whole_below_g) {
  static constexpr char16_t kUnits[] = {u'B', u'K', u'M', u'G'};
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (unit < 3 && value >= 1024.0) {
    value /= 1024.0;
    ++unit;
  }
  // Rounds to four decimals first, then drops the last two: 931.5123G becomes 9315123
  // ten-thousandths and 93151 hundredths, shown as "931.51G".
  const double ten_thousandths = text::RoundHalfEven(value * 10000.0);
  int64_t hundredths = static_cast<int64_t>(std::floor(ten_thousandths / 100.0));
  // Memory below gigabytes loses its fraction: 1023.75M (102375) becomes 102300.
  if (whole_below_g && unit < 3) hundredths -= hundredths % 100;
  return {hundredths, kUnits[unit]};
}

struct SnapWindow {
  int64_t low, high, target;  // hundredths, inclusive
  char16_t unit;
};

void AddEvery(std::vector<SnapWindow>& windows, int64_t from, int64_t to, int64_t step) {
  for (int64_t target = from; target <= to; target += step) {
    // Each gigabyte window spans one hundredth either side of its target: the target 2.5G catches
    // 2.49G to 2.51G.
    windows.push_back({target - 1, target + 1, target, u'G'});
  }
}

std::vector<SnapWindow> MakeSnapWindows() {
  std::vector<SnapWindow> windows;
  // Megabyte windows span 2M either side: 766M to 770M snaps to 768M.
  for (int64_t megabytes : {32, 64, 96, 128, 256, 512, 768}) {
    windows.push_back({(megabytes - 2) * 100, (megabytes + 2) * 100, megabytes * 100, u'M'});
  }
  windows.push_back({149, 151, 150, u'G'});
  AddEvery(windows, 200, 1600, 50);
  AddEvery(windows, 1700, 3200, 100);
  AddEvery(windows, 3400, 10000, 200);
  AddEvery(windows, 11200, 25600, 1600);
  for (SnapWindow& w : windows) {
    // The 4G window keeps its low end of 3.99G but stops at exactly 4.00G, so 4.01G is left as
    // measured.
    if (w.unit == u'G' && w.target == 400) w.high = 400;
  }
  return windows;
}

uint64_t SpeedOf(const platform::RegistryValue& value) {
  if (value.type == platform::reg_type::kDword) return value.AsDword();
  const Text speed = text::Trim(value.AsText());
  // A text value is read as hex after "0x" and otherwise as a leading decimal integer; zero or
  // negative values become 0.
  if (text::StartsWithNoCase(speed, u"0x")) return text::LeadingHexNumber(TextView(speed).substr(2));
  const int64_t number = text::LeadingInteger(speed);
  return number > 0 ? static_cast<uint64_t>(number) : 0;
}

// "~MHz" of each processor entry, up to the first entry without it.
std::vector<uint64_t> ReadProcessorSpeeds(EngineContext& context) {
  std::vector<uint64_t> speeds;
  for (int i = 0; i < kMaxProcessors; ++i) {
    platform::RegistryValue value;
    if (context.platform.registry.QueryValue(platform::RegistryRoot::kLocalMachine,
                                             kProcessorKey + text::FromInt(i), u"~MHz",
                                             context.CurrentRegistryView, value) != 0) {
      // Stops at the first processor index whose value cannot be read, so only consecutive entries
      // from 0 are counted, at most 64.
      break;
    }
    speeds.push_back(SpeedOf(value));
  }
  return speeds;
}

int UsableBitDepth(int bits) { return bits < 2 ? -1 : bits; }

}  // namespace

SizeValue DiskSize(uint64_t bytes) { return ToSize(bytes, false); }
SizeValue MemorySize(uint64_t bytes) { return ToSize(bytes, true); }

SizeValue SnapMemorySize(SizeValue size) {
  static const std::vector<SnapWindow> kWindows = MakeSnapWindows();
  // 1022M and 1023M (hundredths 102200 to 102300) become 1G, hundredths 100, before the window
  // table is tried.
  if (size.unit == u'M' && size.hundredths >= 102200 && size.hundredths <= 102300) {
    return {100, u'G'};
  }
  for (const SnapWindow& w : kWindows) {
    if (w.unit == size.unit && size.hundredths >= w.low && size.hundredths <= w.high) {
      return {w.target, w.unit};
    }
  }
  return size;
}

Text SizeText(SizeValue size, TextView decimal_separator) {
  Text result = text::FromInt(size.hundredths / 100);
  const int64_t fraction = size.hundredths % 100;
  if (fraction != 0) {
    result += decimal_separator;
    // A fraction ending in zero keeps one digit and a fraction below ten keeps a leading zero:
    // 93150 gives "931.5" and 51205 gives "512.05".
    result += fraction % 10 == 0 ? text::FromInt(fraction / 10)
                                 : Text(fraction < 10 ? u"0" : u"") + text::FromInt(fraction);
  }
  return result + size.unit;
}

int CompareDiskRequirement(TextView requirement, SizeValue free) {
  // Zero or negative free space means nothing was measured, hence -1; free space measured in bytes
  // or kilobytes never meets a requirement.
  if (free.hundredths <= 0) return -1;
  if (IsSmallUnit(free.unit)) return 0;
  const Requirement r = ParseRequirement(requirement);
  if (IsSmallUnit(r.unit)) return 1;
  if (r.unit == u'M') {
    if (free.unit == u'M') return r.number < Number(free) ? 1 : 0;
    // Requirements under 1000M are met by any gigabyte figure. Larger ones are converted at 1000M
    // per G and rounded to a tenth, then must be strictly smaller: with "1500M", 1.5G free fails
    // and 1.51G passes.
    if (r.number < 1000) return 1;
    return RoundToTenth(r.number / 1000) < Number(free) ? 1 : 0;
  }
  // A gigabyte requirement is met only by free space measured in gigabytes and strictly larger.
  if (r.unit == u'G') return free.unit == u'G' && r.number < Number(free) ? 1 : 0;
  return 0;
}

int CompareMemoryRequirement(TextView requirement, SizeValue measured) {
  // Unlike disk space, memory in bytes or kilobytes counts as unmeasurable, and equality meets the
  // requirement: "4G" is met by a snapped total of 4G.
  if (measured.hundredths <= 0 || IsSmallUnit(measured.unit)) return -1;
  const Requirement r = ParseRequirement(requirement);
  if (IsSmallUnit(r.unit)) return 1;
  if (r.unit == u'M') {
    if (measured.unit == u'M') return r.number <= Number(measured) ? 1 : 0;
    if (r.number < 1000) return 1;
    return RoundToTenth(r.number / 1000) <= Number(measured) ? 1 : 0;
  }
  if (r.unit == u'G') return measured.unit == u'G' && r.number <= Number(measured) ? 1 : 0;
  return 0;
}

Text SpeedText(uint64_t mhz) { return text::FromUInt(mhz) + u" Mhz"; }

Text CpuRequirementText(TextView requirement) {
  const Requirement r = ParseRequirement(requirement);
  if (r.unit == u'M') return r.number_text + u" Mhz";
  if (r.unit == u'G') return r.number_text + u" Ghz";
  return Text(requirement);
}

int CompareCpuRequirement(TextView requirement, uint64_t mhz) {
  const Requirement r = ParseRequirement(requirement);
  double needed = 0;
  if (r.unit == u'M') {
    needed = r.number;
  } else if (r.unit == u'G') {
    // Gigahertz become megahertz at 1000, so "2G" needs at least 2000 MHz; any other unit is
    // reported as not met.
    needed = r.number * 1000;
  } else {
    return 0;
  }
  return static_cast<double>(mhz) >= needed ? 1 : 0;
}

int MeasureDiskSpace(EngineContext& context, TextView drive, TextView requirement) {
  SystemFacts& facts = context.system;
  facts.DiskTotal.clear();
  facts.DiskFree.clear();
  platform::DiskSpace space;
  // The share this account may fill: on a volume without quotas it is all
  // free space, on one with quotas it is what an installation can use.
  if (drive.empty() ||
      context.platform.files.GetDiskFreeSpace(Text(drive.substr(0, 1)) + u":\\", space) != 0) {
    return -1;
  }
  const Text separator = context.platform.system.GetDecimalSeparator();
  const SizeValue free = DiskSize(space.free_to_caller);
  facts.DiskTotal = SizeText(DiskSize(space.total), separator);
  facts.DiskFree = SizeText(free, separator);
  return CompareDiskRequirement(requirement, free);
}

int MeasureMemory(EngineContext& context, TextView requirement, MemoryKind which) {
  SystemFacts& facts = context.system;
  facts.MemoryTotal.clear();
  facts.MemoryFree.clear();
  const platform::MemoryStatus status = context.platform.system.GetMemoryStatus();
  if (status.total_physical == 0) return -1;
  const Text separator = context.platform.system.GetDecimalSeparator();
  // Only the total is snapped to a nominal size; the free figure is shown as measured.
  const SizeValue total = SnapMemorySize(MemorySize(status.total_physical));
  const SizeValue free = MemorySize(status.available_physical);
  facts.MemoryTotal = SizeText(total, separator);
  facts.MemoryFree = SizeText(free, separator);
  return CompareMemoryRequirement(requirement, which == MemoryKind::kTotal ? total : free);
}

int MeasureCpu(EngineContext& context, TextView requirement) {
  const std::vector<uint64_t> speeds = ReadProcessorSpeeds(context);
  uint64_t all = 0;
  for (uint64_t speed : speeds) all += speed;
  const uint64_t first = speeds.empty() ? 0 : speeds.front();
  // With speeds 2904 and 2904, all is 5808; the first entry is checked unless CPUALL is set or the
  // first entry reports 0.
  const uint64_t checked = context.settings.CPUALL || first == 0 ? all : first;
  SystemFacts& facts = context.system;
  facts.CpuCount = static_cast<int>(speeds.size());
  facts.CpuSpeedFirst = SpeedText(first);
  facts.CpuSpeedAll = SpeedText(all);
  facts.CpuSpeed = SpeedText(checked);
  // The facts are filled even when no speed could be read, and then show "0 Mhz".
  if (checked == 0) return -1;
  return CompareCpuRequirement(requirement, checked);
}

int GetVideoBitDepth(platform::System& system) {
  return UsableBitDepth(system.GetDisplay().bits_per_pixel);
}

void MeasureDisplay(EngineContext& context) {
  const platform::DisplayInfo display = context.platform.system.GetDisplay();
  context.system.VideoWidth = display.width;
  context.system.VideoHeight = display.height;
  context.system.VideoBits = UsableBitDepth(display.bits_per_pixel);
}

void MeasureForLogHeader(EngineContext& context, TextView drive) {
  MeasureDisplay(context);
  // These minimal requirements only drive the measurements that fill the facts; the comparison
  // results are discarded.
  MeasureCpu(context, u"1M");
  MeasureDiskSpace(context, drive, u"1K");
  MeasureMemory(context, u"1k", MemoryKind::kTotal);
  DetectRuntimeVersion(context);
}

}  // namespace kvx::checks
