/*
 * Checks how DetectOperatingSystem turns a simulated version record into the name, numbers and
 * flags in context.system, and how an OSDIAG setting replaces that record. SetVersion fills the
 * record in the order major, minor, build, platform (2 by default), service-pack text,
 * service-pack major and minor, and product type. Table cases call DetectedName on one shared
 * context. Further tests cover the runtime DLL version lookup, the 32-bit system folder and the
 * switching of file system redirection with its recorded state.
 */
#include "checks/system_info.h"

#include <gtest/gtest.h>

#include "checks/os_names.h"
#include "checks/redirection.h"
#include "platform/sim/sim_windows.h"

namespace kvx::checks {
namespace {

using text::Text;

class SystemInfoTest : public ::testing::Test {
 protected:
  void SetVersion(uint32_t major, uint32_t minor, uint32_t build, uint8_t product = 1,
                  uint16_t sp_major = 0, uint16_t sp_minor = 0, Text sp_text = u"") {
    // Platform 2 is the family for which IsWindowsNt holds, as the old-families test expects.
    sim.system.version = {major, minor, build, 2, sp_text, sp_major, sp_minor, product, 0};
  }
  Text DetectedName() {
    DetectOperatingSystem(context);
    return context.system.OsName;
  }

  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

TEST_F(SystemInfoTest, NamesNtReleases) {
  // Product type 1 names workstation releases and any other value names server releases. For 10.0
  // the build chooses the name, and unknown builds fall back to "Build N". Versions past the
  // table, such as 10.1 or 7.0, give an empty name.
  struct Case {
    uint32_t major, minor, build;
    uint8_t product;
    uint16_t sp_major, sp_minor;
    const char16_t* name;
  } cases[] = {
      {5, 0, 2195, 1, 4, 0, u"Windows 2000 SP4"},
      {5, 1, 2600, 1, 0, 0, u"Windows XP RTM"},
      {5, 1, 2600, 1, 3, 0, u"Windows XP SP3"},
      {5, 2, 3790, 3, 2, 1, u"Windows Server 2003 SP2.1"},
      {6, 0, 6002, 1, 2, 0, u"Windows Vista SP2"},
      {6, 0, 6001, 3, 0, 0, u"Windows Server 2008 RTM"},
      {6, 1, 7601, 1, 1, 0, u"Windows 7 SP1"},
      {6, 1, 7600, 2, 0, 0, u"Windows Server 2008 R2 RTM"},
      {6, 2, 9200, 1, 0, 0, u"Windows 8"},
      {6, 2, 9200, 3, 0, 0, u"Windows Server 2012"},
      {6, 3, 9600, 1, 0, 0, u"Windows 8.1"},
      {6, 3, 9600, 3, 0, 0, u"Windows Server 2012 R2"},
      {6, 4, 9841, 1, 0, 0, u"Windows 10"},
      {6, 4, 9841, 3, 0, 0, u"Windows Server 2016"},
      {10, 0, 10240, 1, 0, 0, u"Windows 10 RTM"},
      {10, 0, 19045, 1, 0, 0, u"Windows 10 Version 22H2"},
      {10, 0, 19046, 1, 0, 0, u"Windows 10 Build 19046"},
      {10, 0, 21999, 1, 0, 0, u"Windows 10 Build 21999"},
      {10, 0, 22000, 1, 0, 0, u"Windows 11 RTM"},
      {10, 0, 22621, 1, 0, 0, u"Windows 11 22H2"},
      {10, 0, 22631, 1, 0, 0, u"Windows 11 Build 22631"},
      {10, 0, 14393, 3, 0, 0, u"Windows Server 2016 RTM"},
      {10, 0, 17134, 3, 0, 0, u"Windows Server 2016 Version 1803"},
      {10, 0, 17763, 3, 0, 0, u"Windows Server 2019 RTM"},
      {10, 0, 19550, 2, 0, 0, u"Windows Server 2019 Build 19550"},
      {10, 0, 20348, 3, 0, 0, u"Windows Server 2022 RTM"},
      {10, 1, 30000, 1, 0, 0, u""},
      {7, 0, 1, 1, 0, 0, u""},
  };
  for (const Case& c : cases) {
    SetVersion(c.major, c.minor, c.build, c.product, c.sp_major, c.sp_minor);
    EXPECT_EQ(DetectedName(), c.name) << c.major << "." << c.minor << "." << c.build;
  }
}

// Below major 5 the extended service-pack fields are ignored (5, 5 is passed but 0 is read back),
// and the letter or level comes from the service-pack text. NT 4.0 with "Service Pack 9" becomes
// "Unknown SP Level".
TEST_F(SystemInfoTest, NamesOldFamiliesFromServicePackText) {
  struct Case {
    uint32_t platform, major, minor, build;
    const char16_t* sp_text;
    const char16_t* name;
  } cases[] = {
      {1, 4, 0, 950, u"", u"Windows 95 A"},
      {1, 4, 0, 950, u" B", u"Windows 95 B"},
      {1, 4, 0, 950, u" C", u"Windows 95 C"},
      {1, 4, 10, 1998, u"", u"Windows 98"},
      {1, 4, 10, 2222, u" A ", u"Windows 98 SE"},
      {1, 4, 10, 0x045A0BB8, u"", u"Windows ME"},
      {2, 3, 51, 1057, u"", u"Windows NT 3.51"},
      {2, 4, 0, 1381, u"", u"Windows NT 4.0 RTM"},
      {2, 4, 0, 1381, u"Service Pack 3", u"Windows NT 4.0 SP3"},
      {2, 4, 0, 1381, u"Service Pack 6a", u"Windows NT 4.0 SP6a"},
      {2, 4, 0, 1381, u"Service Pack 9", u"Windows NT 4.0 Unknown SP Level"},
  };
  for (const Case& c : cases) {
    sim.system.version = {c.major, c.minor, c.build, c.platform, c.sp_text, 5, 5, 3, 0};
    EXPECT_EQ(DetectedName(), c.name) << text::ToUtf8(c.name);
    EXPECT_EQ(context.system.ServicePackMajor, 0) << "no extended fields before major 5";
    EXPECT_EQ(context.system.IsWindowsNt, c.platform == 2);
  }
}

// For 4.10 with this build, detection reports minor 90 and keeps only the low 16 bits of the
// build, 0x0BB8.
TEST_F(SystemInfoTest, NinetyFiveFamilyKeepsLowBuildBits) {
  sim.system.version = {4, 10, 0x045A0BB8, 1, u"", 0, 0, 1, 0};
  DetectOperatingSystem(context);
  EXPECT_EQ(context.system.OsMinor, 90u);
  EXPECT_EQ(context.system.OsBuild, 0x0BB8u);
}

TEST_F(SystemInfoTest, ServicePackTextEndsAtNul) {
  // The length argument of 19 keeps the embedded NUL in the text, so the test can show that
  // detection cuts the text there.
  SetVersion(6, 1, 7601, 1, 1, 0, Text(u"Service Pack 1\0junk", 19));
  DetectOperatingSystem(context);
  EXPECT_EQ(context.system.ServicePack, u"Service Pack 1");
}

// Fields are major, minor, build, service-pack major, product type and a 64-bit field. Any count
// other than six fails to parse. Rows show "0" and "2" read as false, while "1", "x" and an empty
// field read as true.
TEST(OsDiagTest, ParsesSixFields) {
  struct Case {
    const char16_t* value;
    bool parsed;
    SimulatedVersion expected;
  } cases[] = {
      {u"6.1.7601.1.1.0", true, {6, 1, 7601, 1, 1, false}},
      {u"10.0.22631.0.3.1", true, {10, 0, 22631, 0, 3, true}},
      {u"10.0.19045.0.1.x", true, {10, 0, 19045, 0, 1, true}},
      {u"10.0.19045.0.1.", true, {10, 0, 19045, 0, 1, true}},
      {u"10.0.19045.0.1.2", true, {10, 0, 19045, 0, 1, false}},
      {u"10.0.19045.0.1", false, {}},
      {u"10.0.19045.0.1.1.1", false, {}},
      {u"", false, {}},
  };
  for (const Case& c : cases) {
    auto version = ParseOsDiag(c.value);
    ASSERT_EQ(version.has_value(), c.parsed) << text::ToUtf8(c.value);
    if (!version) continue;
    EXPECT_EQ(version->major, c.expected.major);
    EXPECT_EQ(version->minor, c.expected.minor);
    EXPECT_EQ(version->build, c.expected.build);
    EXPECT_EQ(version->service_pack_major, c.expected.service_pack_major);
    EXPECT_EQ(version->product_type, c.expected.product_type);
    EXPECT_EQ(version->is_64_bit, c.expected.is_64_bit) << text::ToUtf8(c.value);
  }
}

// OSDIAG overrides the real 10.0.19045: the name and build follow the diag value, the service-pack
// text is cleared, and 64-bit becomes false even on a 64-bit machine.
TEST_F(SystemInfoTest, OsDiagReplacesTheDetectedVersion) {
  SetVersion(10, 0, 19045, 1, 0, 0, u"Service Pack 9");
  sim.system.windows_64 = true;
  context.settings.OSDIAG = u"6.1.7601.1.3.0";
  DetectOperatingSystem(context);
  const SystemFacts& f = context.system;
  EXPECT_EQ(f.OsName, u"Windows Server 2008 R2 SP1");
  EXPECT_EQ(f.OsBuild, 7601u);
  EXPECT_TRUE(f.ServicePack.empty());
  EXPECT_FALSE(f.Is64BitWindows);

  // A value that fails to parse leaves the detected version and the 64-bit flag untouched.
  context.settings.OSDIAG = u"6.1.7601";  // not six fields: the real version stays
  EXPECT_EQ(DetectedName(), u"Windows 10 Version 22H2");
  EXPECT_TRUE(context.system.Is64BitWindows);
}

TEST_F(SystemInfoTest, DisplayNameFallsBackToNumbers) {
  SetVersion(3, 10, 528);
  DetectOperatingSystem(context);
  // With no known name, the display name falls back to "Windows major.minor", here 3.10.
  EXPECT_EQ(OsDisplayName(context.system), u"Windows 3.10");
  SetVersion(6, 1, 7600);
  DetectOperatingSystem(context);
  EXPECT_EQ(OsDisplayName(context.system), u"Windows 7 RTM");
}

TEST_F(SystemInfoTest, ThirtyTwoBitSystemFolder) {
  EXPECT_EQ(Get32BitSystemFolder(sim.system), u"C:\\Windows\\SysWOW64");
  sim.system.SetWindows64(false);
  // On 32-bit Windows there is no separate 32-bit folder, so the result is empty.
  EXPECT_EQ(Get32BitSystemFolder(sim.system), u"");
}

// On 32-bit Windows, so the system folder is not redirected.
TEST(RuntimeVersionTest, FromSystemThenSetupFolder) {
  sim::SimWindows sim(false);
  EngineContext context(sim.platform());
  const Text in_system = u"C:\\Windows\\System32\\msvcrt.dll";
  const Text in_setup = u"C:\\Dist\\msvcrt.dll";
  context.settings.SetupFolder = u"C:\\Dist";
  sim.files.MakeFolder(u"C:\\Dist");
  // The DLL is in neither the system folder nor SetupFolder, so the result is "-1".
  EXPECT_EQ(GetRuntimeVersion(context), u"-1");

  sim.files.WriteFile(in_setup, "x");
  sim.shell.SetFileVersion(in_setup, 7, 0, 100, 1);
  EXPECT_EQ(GetRuntimeVersion(context), u"7.0.100.1");

  sim.files.WriteFile(in_system, "y");  // found first, but without a version
  // The system folder copy is looked up first. Without a version it yields "-1", while
  // DetectRuntimeVersion records the name and an empty version.
  EXPECT_EQ(GetRuntimeVersion(context), u"-1");
  DetectRuntimeVersion(context);
  EXPECT_EQ(context.system.RuntimeName, u"msvcrt.dll");
  EXPECT_EQ(context.system.RuntimeVersion, u"");

  sim.shell.SetFileVersion(in_system, 0, 5, 1, 1);
  // A version whose first part is 0 yields an empty string.
  EXPECT_EQ(GetRuntimeVersion(context), u"");
  sim.shell.SetFileVersion(in_system, 7, 0, 19041, 546);
  DetectRuntimeVersion(context);
  EXPECT_EQ(context.system.RuntimeVersion, u"7.0.19041.546");
}

TEST_F(SystemInfoTest, RedirectionSwitchesOnceAndRecordsTheState) {
  // Reverting when redirection is already on still reports success.
  EXPECT_TRUE(RevertFileSystemRedirection(context)) << "already on";
  EXPECT_TRUE(DisableFileSystemRedirection(context));
  EXPECT_TRUE(sim.files.redirection_disabled());
  EXPECT_TRUE(context.system.RedirectionOff);
  EXPECT_TRUE(DisableFileSystemRedirection(context)) << "nested switch keeps the state";
  // A second Disable does not stack, because a single Revert turns redirection back on and clears
  // RedirectionOff.
  EXPECT_TRUE(RevertFileSystemRedirection(context));
  EXPECT_FALSE(sim.files.redirection_disabled());
  EXPECT_FALSE(context.system.RedirectionOff);
}

TEST_F(SystemInfoTest, RedirectionFailsOn32BitWindows) {
  sim::SimWindows windows32(false);
  EngineContext context32(windows32.platform());
  // Without 64-bit Windows there is no redirection to turn off: the call fails and the recorded
  // state stays off.
  EXPECT_FALSE(DisableFileSystemRedirection(context32));
  EXPECT_FALSE(context32.system.RedirectionOff);
}

}  // namespace
}  // namespace kvx::checks
