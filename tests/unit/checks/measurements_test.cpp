/*
 * Tests size text formatting, requirement comparisons and hardware measurement. DiskSize and
 * MemorySize turn a byte count into a SizeValue, hundredths of a unit plus the unit letter, which
 * SizeText renders with a given decimal separator. The Compare functions parse a requirement text
 * against a measured value and return 1 when it is met, 0 when not, and -1 when the measurement is
 * unusable. The Measure functions read simulated drives, memory and processor registry keys into
 * context.system, then compare against the requirement.
 */
#include "checks/measurements.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_windows.h"

namespace kvx::checks {
namespace {

using text::Text;

// Binary multiples; kG is 1073741824 bytes.
constexpr uint64_t kK = 1024, kM = kK * 1024, kG = kM * 1024;

// M(2900) is 29.00M; values carry hundredths so two decimals survive.
SizeValue M(int64_t hundredths) { return {hundredths, u'M'}; }
SizeValue G(int64_t hundredths) { return {hundredths, u'G'}; }

// Disk sizes keep up to two decimals, cut rather than rounded, while memory drops decimals below
// gigabytes. For example, 1536 is "1.5K" on disk and "1K" in memory. 1000190509056 is exactly
// 931.5 times kG, hence "931.5G".
TEST(SizeTextTest, UnitsRoundingAndCutting) {
  struct Case {
    uint64_t bytes;
    const char16_t* disk;
    const char16_t* memory;
  } cases[] = {
      {0, u"0B", u"0B"},
      {1023, u"1023B", u"1023B"},
      {1024, u"1K", u"1K"},
      {1536, u"1.5K", u"1K"},
      {1076, u"1.05K", u"1K"},
      {1034, u"1K", u"1K"},  // 1.0098: cut after two decimals, not rounded
      {2 * kM - 40, u"2M", u"2M"},  // 1.99996 rounds to four decimals first
      {kM + kM / 3, u"1.33M", u"1M"},
      {kG + kG / 4, u"1.25G", u"1.25G"},
      {1000190509056ull, u"931.5G", u"931.5G"},
      {1000204886016ull, u"931.51G", u"931.51G"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeText(DiskSize(c.bytes), u"."), c.disk) << c.bytes;
    EXPECT_EQ(SizeText(MemorySize(c.bytes), u"."), c.memory) << c.bytes;
  }
  // The separator argument replaces the decimal point.
  EXPECT_EQ(SizeText(DiskSize(1536), u","), u"1,5K");
}

// Measured memory near a nominal size snaps to it. For example, 30.00M becomes 32.00M, 1022M
// becomes 1G and 1.49G becomes 1.5G, while 1.48G and 4.01G are left alone.
TEST(SizeTextTest, MemorySnapsToNominalSizes) {
  const std::pair<SizeValue, SizeValue> cases[] = {
      {M(2900), M(2900)},       {M(3000), M(3200)},       {M(3400), M(3200)},
      {M(3500), M(3500)},       {M(76600), M(76800)},     {M(102100), M(102100)},
      {M(102200), G(100)},      {M(102300), G(100)},      {G(148), G(148)},
      {G(149), G(150)},         {G(151), G(150)},         {G(199), G(200)},
      {G(201), G(200)},         {G(202), G(202)},         {G(399), G(400)},
      {G(401), G(401)},         {G(799), G(800)},         {G(1551), G(1550)},
      {G(1601), G(1600)},       {G(1602), G(1602)},       {G(3101), G(3100)},
      {G(3300), G(3300)},       {G(3399), G(3400)},       {G(9999), G(10000)},
      {G(10200), G(10200)},     {G(11201), G(11200)},     {G(25601), G(25600)},
      {G(24100), G(24100)},
  };
  for (auto [measured, nominal] : cases) {
    EXPECT_EQ(SnapMemorySize(measured), nominal)
        << measured.hundredths << char(measured.unit);
  }
}

// Free space must exceed the requirement: exactly 500M free fails a 500M need, and 1.00G fails 1G
// while 1.01G passes. The unit letter is case-insensitive. An unknown unit or an empty requirement
// gives 0, and zero free space gives -1.
TEST(RequirementTest, DiskFreeSpaceIsStrict) {
  struct Case {
    const char16_t* requirement;
    SizeValue free;
    int result;
  } cases[] = {
      {u"500M", M(50000), 0},   {u"499M", M(50000), 1},  {u"0.5G", M(90000), 0},
      {u"900M", G(150), 1},     {u"1500M", G(150), 0},   {u"1400M", G(150), 1},
      {u"1460M", G(150), 0},    {u"1G", G(100), 0},      {u"1G", G(101), 1},
      {u"1.5g", G(151), 1},     {u"1K", M(100), 1},      {u"1B", G(100), 1},
      {u"5G", {100, u'K'}, 0},  {u"1K", {0, u'B'}, -1},  {u"5X", G(100), 0},
      {u"", G(100), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareDiskRequirement(c.requirement, c.free), c.result)
        << text::ToUtf8(c.requirement) << " vs " << c.free.hundredths << char(c.free.unit);
  }
}

// Measured memory equal to the need is enough: 4G against 4.00G gives 1. A bare number without a
// unit gives 0. Zero bytes, or a measured value in K, gives -1.
TEST(RequirementTest, MemoryIsEnoughWhenEqual) {
  struct Case {
    const char16_t* requirement;
    SizeValue measured;
    int result;
  } cases[] = {
      {u"4G", G(400), 1},    {u"4.01G", G(400), 0},  {u"512M", M(51200), 1},
      {u"513M", M(51200), 0}, {u"900M", G(100), 1},  {u"1000M", G(100), 1},
      {u"1100M", G(100), 0}, {u"1G", M(51200), 0},   {u"1k", M(51200), 1},
      {u"1G", {0, u'B'}, -1}, {u"1K", {500, u'K'}, -1}, {u"7", G(100), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareMemoryRequirement(c.requirement, c.measured), c.result)
        << text::ToUtf8(c.requirement) << " vs " << c.measured.hundredths
        << char(c.measured.unit);
  }
}

// Speeds compare in MHz with G meaning 1000, so 2G needs 2000 and 1999 fails. A requirement
// without a unit never passes and is shown unchanged. Otherwise the shown text adds " Ghz" or "
// Mhz".
TEST(RequirementTest, ProcessorSpeed) {
  struct Case {
    const char16_t* requirement;
    uint64_t mhz;
    int result;
    const char16_t* shown;
  } cases[] = {
      {u"2G", 2000, 1, u"2 Ghz"},     {u"2G", 1999, 0, u"2 Ghz"},
      {u"2.4g", 2400, 1, u"2.4 Ghz"}, {u"800M", 799, 0, u"800 Mhz"},
      {u"800M", 2904, 1, u"800 Mhz"}, {u"800", 2904, 0, u"800"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareCpuRequirement(c.requirement, c.mhz), c.result)
        << text::ToUtf8(c.requirement) << " vs " << c.mhz;
    EXPECT_EQ(CpuRequirementText(c.requirement), c.shown);
  }
  EXPECT_EQ(SpeedText(2904), u"2904 Mhz");
}

class MeasureTest : public ::testing::Test {
 protected:
  // Writes the ~MHz DWORD under the CentralProcessor key for the given index, where MeasureCpu
  // looks for it.
  void AddProcessor(int index, uint32_t mhz) {
    sim.registry.PutDword(platform::RegistryRoot::kLocalMachine,
                          u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\" +
                              text::FromInt(index),
                          u"~MHz", mhz);
  }

  sim::SimWindows sim;
  // The context reads the same simulated platform the test configures.
  EngineContext context{sim.platform()};
};

// The drive letter is given without a colon and in either case. 500M free fails a 500M need but
// meets 400M. The comma separator shows in DiskFree, and an unknown drive gives -1 and clears both
// facts.
TEST_F(MeasureTest, DiskSpaceOfADrive) {
  sim.files.AddDrive(u"D:", 500 * kM);
  EXPECT_EQ(MeasureDiskSpace(context, u"D", u"500M"), 0);
  EXPECT_EQ(context.system.DiskTotal, u"500M");
  EXPECT_EQ(context.system.DiskFree, u"500M");
  EXPECT_EQ(MeasureDiskSpace(context, u"d", u"400M"), 1);

  sim.system.decimal_separator = u",";
  sim.files.AddDrive(u"E:", 1000190509056ull);
  EXPECT_EQ(MeasureDiskSpace(context, u"E", u"1K"), 1);
  EXPECT_EQ(context.system.DiskFree, u"931,5G");

  EXPECT_EQ(MeasureDiskSpace(context, u"Q", u"1K"), -1) << "no such drive";
  EXPECT_EQ(context.system.DiskTotal, u"");
  EXPECT_EQ(context.system.DiskFree, u"");
}

TEST_F(MeasureTest, MemoryTotalAndFree) {
  // 4G minus 6M is about 3.994G and snaps to 4G, meeting the 4G need. Free memory of 1.5G fails 2G
  // when compared with kFree.
  sim.system.memory = {4 * kG - 6 * kM, 1536 * kM};  // 3.994G is a 4G machine
  EXPECT_EQ(MeasureMemory(context, u"4G", MemoryKind::kTotal), 1);
  EXPECT_EQ(context.system.MemoryTotal, u"4G");
  EXPECT_EQ(context.system.MemoryFree, u"1.5G");
  EXPECT_EQ(MeasureMemory(context, u"2G", MemoryKind::kFree), 0);

  // Zero memory gives -1 and clears MemoryTotal.
  sim.system.memory = {0, 0};
  EXPECT_EQ(MeasureMemory(context, u"1k", MemoryKind::kTotal), -1);
  EXPECT_EQ(context.system.MemoryTotal, u"");
}

// Index 2 is absent, so counting stops after 0 and 1, giving 2 processors. By default the first
// speed, 2904, meets 2.9G but not 5G. With CPUALL the sum, 5808, meets it.
TEST_F(MeasureTest, ProcessorsUpToTheFirstGap) {
  AddProcessor(0, 2904);
  AddProcessor(1, 2904);
  AddProcessor(3, 2904);
  EXPECT_EQ(MeasureCpu(context, u"2.9G"), 1);
  EXPECT_EQ(context.system.CpuCount, 2);
  EXPECT_EQ(context.system.CpuSpeed, u"2904 Mhz");
  EXPECT_EQ(context.system.CpuSpeedFirst, u"2904 Mhz");
  EXPECT_EQ(context.system.CpuSpeedAll, u"5808 Mhz");
  EXPECT_EQ(MeasureCpu(context, u"5G"), 0);
  context.settings.CPUALL = true;
  EXPECT_EQ(MeasureCpu(context, u"5G"), 1) << "all processors combined";
  EXPECT_EQ(context.system.CpuSpeed, u"5808 Mhz");
}

// String values are parsed as hexadecimal. The first entry is 0, so CpuSpeed falls back to the
// sum, 0 + 2410.
TEST_F(MeasureTest, ProcessorSpeedAsTextAndZeroFirst) {
  const auto root = platform::RegistryRoot::kLocalMachine;
  const Text key = u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\";
  sim.registry.PutString(root, key + u"0", u"~MHz", u"0x0");
  sim.registry.PutString(root, key + u"1", u"~MHz", u"0x96A");  // 2410
  EXPECT_EQ(MeasureCpu(context, u"2G"), 1);
  EXPECT_EQ(context.system.CpuSpeed, u"2410 Mhz") << "a first speed of 0 uses the sum";
}

// With no processor keys, the count is 0 and the result is -1.
TEST_F(MeasureTest, NoProcessorEntriesIsUnmeasurable) {
  EXPECT_EQ(MeasureCpu(context, u"1M"), -1);
  EXPECT_EQ(context.system.CpuCount, 0);
}

TEST_F(MeasureTest, DisplayAndLogHeaderFacts) {
  sim.system.display = {1920, 1080, 1, 96};
  // A depth of 1 bit per pixel is reported as -1.
  EXPECT_EQ(GetVideoBitDepth(sim.system), -1);
  sim.system.display.bits_per_pixel = 32;
  sim.system.memory = {8 * kG, 3 * kG};
  AddProcessor(0, 3000);
  // Fills the display, processor, disk, memory and runtime facts in one call.
  MeasureForLogHeader(context, u"C");
  const SystemFacts& f = context.system;
  EXPECT_EQ(f.VideoWidth, 1920);
  EXPECT_EQ(f.VideoHeight, 1080);
  EXPECT_EQ(f.VideoBits, 32);
  EXPECT_EQ(f.CpuCount, 1);
  EXPECT_EQ(f.CpuSpeed, u"3000 Mhz");
  EXPECT_EQ(f.DiskTotal, u"100G");
  EXPECT_EQ(f.MemoryTotal, u"8G");
  EXPECT_EQ(f.MemoryFree, u"3G");
  EXPECT_EQ(f.RuntimeName, u"msvcrt.dll");
}

}  // namespace
}  // namespace kvx::checks
