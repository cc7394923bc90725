/*
 * Runs the hardware, disk-space, Windows-version and refused-Windows checks against a simulated
 * Windows, then whole start-ups that run them in place. The fixture loads translated texts and two
 * 2000 MHz processors. Its EndCode turns a thrown SetupEnded into an int exit code, or kReturned
 * when the check came back, so every outcome is one comparable number. Table cases that need a
 * clean machine build their own SimWindows and EngineContext per pass, so shown messages and
 * written files never carry over. Very silent runs are judged by the reason written to
 * kvxreturnerror.dat in the temp folder, since they show nothing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "checks/disk_space_check.h"
#include "checks/hardware_checks.h"
#include "checks/windows_support.h"
#include "definition/sections.h"
#include "platform/sim/sim_windows.h"
#include "tests/unit/startup/startup_fixture.h"

namespace kvx::checks {
namespace {

using text::Text;

// Binary units: kM is 1,048,576 bytes and kG is 1,073,741,824 bytes, so a case of 500 * kM free
// space lines up with a "500M" requirement.
constexpr uint64_t kM = 1ull << 20, kG = 1ull << 30;
constexpr char16_t kPrerequisiteTemp[] = u"C:\\Users\\User\\AppData\\Local\\Temp";
// Stands for "the check returned". Every exit code these tests expect is positive (14, 29, 31 to
// 34), so -1 can never be mistaken for one.
constexpr int kReturned = -1;

class RequirementCheckTest : public ::testing::Test {
 protected:
  RequirementCheckTest() {
    // Checks that end an unattended run write kvxreturnerror.dat into this folder, and
    // ReturnReason reads it back from the same place.
    context.folders.TempFolder = kPrerequisiteTemp;
    context.settings.ApplicationTitle = u"Demo App";
    auto& texts = context.language.texts;
    // Templates at fixed indices, used when english_in_use is off. %1 and %2 take the required and
    // measured values, so the cores case renders "At least 4 CPU cores; you have 2."
    texts[53] = u"Not compatible with your Windows.";
    texts[65] = u"At least %1 CPU cores; you have %2.";
    texts[66] = u"Must have:";
    texts[67] = u"Display resolution";
    texts[95] = u"%1 or greater";
    // Two entries at 2000 MHz give a per-processor speed of 2000 MHz and a summed speed of 4000
    // MHz. These are the figures the CPU messages print.
    AddProcessor(0, 2000);
    AddProcessor(1, 2000);
  }

  void AddProcessor(int index, uint32_t mhz) {
    sim.registry.PutDword(platform::RegistryRoot::kLocalMachine,
                          u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\" +
                              text::FromInt(index),
                          u"~MHz", mhz);
  }
  // With english_in_use off, the checks build their messages from language.texts instead of the
  // built-in English sentences.
  void Translated() { context.language.english_in_use = false; }
  // Sets both the run mode and the raw argument text, so the two views of the run agree.
  void VerySilent() {
    context.settings.RunMode = RunMode::kVerySilent;
    context.settings.CommandArgs = u"/VERYSILENT";
  }
  // Also marks Windows as 64-bit. NoInstallOsMatching depends on this for ALL64BIT to match and
  // ALL32BIT not to.
  void SetOs(uint32_t major, uint32_t minor, uint32_t build = 0) {
    context.system.OsMajor = major;
    context.system.OsMinor = minor;
    context.system.OsBuild = build;
    context.system.Is64BitWindows = true;
  }

  // The exit code the call ended the run with; kReturned when it returned.
  int EndCode(const std::function<void()>& call) {
    try {
      call();
    } catch (const SetupEnded& ended) {
      // The cast makes the ExitCode comparable with the plain ints in the case tables, such as 29.
      return static_cast<int>(ended.code);
    }
    return kReturned;
  }
  std::vector<Text> Messages() const {
    std::vector<Text> messages;
    for (const auto& shown : sim.ui.shown) messages.push_back(shown.message);
    return messages;
  }
  // The first line of the error-return file.
  Text ReturnReason() {
    // The file is read as raw bytes and decoded here as little-endian UTF-16.
    const std::string bytes = sim.files.ReadText(Text(kPrerequisiteTemp) + u"\\kvxreturnerror.dat");
    Text reason;
    // Skips the first two bytes. The bound i + 1 < size drops a stray odd last byte. Bytes 'N',0
    // combine low byte first into u'N', and decoding stops at the first carriage return, so only
    // the first line is returned.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const char16_t c = static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
      if (c == u'\r') break;
      reason += c;
    }
    return reason;
  }

  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

// --- hardware -------------------------------------------------------------

struct HardwareCase {
  const char* name;
  // Receives both the settings and the machine, so a case can raise a requirement or lower a
  // measured value such as colour depth.
  std::function<void(SetupSettings&, sim::SimWindows&)> setup;
  // english is expected in form 0, translated in form 1, and reason in very silent form 2; code
  // applies to all three forms.
  const char16_t* english;
  const char16_t* translated;
  const char16_t* reason;
  int code;
};

// Exit codes are grouped by kind: memory 31, CPU speed and cores 32, resolution 33, colour depth
// 34.
const HardwareCase kHardwareCases[] = {
    {"memory", [](SetupSettings& s, sim::SimWindows&) { s.RAM = u"8G"; },
     u"Error: To install this program, your computer must have 8GB of memory (RAM). Your "
     u"computer only has 4GB of memory.",
     u"Must have: 8GB RAM (memory) or greater",
     u"Not enough memory (RAM). Your computer must have 8GB of memory (RAM). Your computer only "
     u"has 4GB of memory.",
     31},
    {"speed", [](SetupSettings& s, sim::SimWindows&) { s.CPU = u"2.5G"; },
     u"Error: To install this program, your computer's CPU speed must be at least 2.5 Ghz. Your "
     u"computer's CPU speed is 2000 Mhz.",
     u"Must have: 2.5 Ghz CPU or greater",
     u"Not enough CPU speed. Your computer's CPU speed must be at least 2.5 Ghz. Your "
     u"computer's CPU speed is 2000 Mhz.",
     32},
    {"speed of all", [](SetupSettings& s, sim::SimWindows&) {
       // With CPUALL the requirement is compared against the sum over all processors: 2 × 2000 =
       // 4000 MHz, which is below 4500.
       s.CPU = u"4500M";
       s.CPUALL = true;
     },
     u"Error: To install this program, your computer's CPU speed (total of all "
     u"processors/cores) must be at least 4500 Mhz. Your computer's CPU speed is 4000 Mhz.",
     u"Must have: 4500 Mhz CPU or greater",
     u"Not enough CPU speed. Your computer's CPU speed (total of all processors/cores) must be "
     u"at least 4500 Mhz. Your computer's CPU speed is 4000 Mhz.",
     32},
    {"cores", [](SetupSettings& s, sim::SimWindows&) { s.CPUCOUNT = 4; },
     u"At least 4 CPU cores; you have 2.", u"At least 4 CPU cores; you have 2.",
     u"Not enough CPU cores/processors. You must have at least 4. You only have 2.", 32},
    {"resolution", [](SetupSettings& s, sim::SimWindows&) { s.VIDEORES = {1280, 700}; },
     u"Error: To install this program, your computer must have a display resolution of at least "
     u"1280x700. Your computer's display resolution is 1024x768.",
     u"Must have: 1280x700 Display resolution or greater",
     u"Display resolution inadequate. Your computer must have a display resolution of at least "
     u"1280x700. Your computer's display resolution is 1024x768.",
     33},
    {"depth without resolution",
     [](SetupSettings& s, sim::SimWindows& w) {
       // VIDEORES stays at zero, so the translated message prints width and height as 0, which
       // gives "0x0x32".
       s.VIDEOBIT = 32;
       w.system.display.bits_per_pixel = 16;
     },
     u"Error: To install this program, your computer must have a display resolution with at "
     u"least 32 bits. Your computer's display resolution only has 16 bits.",
     u"Must have: 0x0x32 Display resolution or greater",
     u"Display color depth inadequate. Your computer must have a display resolution with at "
     u"least 32 bits. Your computer's display resolution only has 16 bits.",
     34},
};

// Each case runs in three forms: English interactive (0), translated interactive (1) and English
// very silent (2).
TEST_F(RequirementCheckTest, HardwareFailuresInEveryForm) {
  for (const HardwareCase& c : kHardwareCases) {
    for (int form = 0; form < 3; ++form) {
      sim::SimWindows windows;
      EngineContext run{windows.platform()};
      run.folders.TempFolder = kPrerequisiteTemp;
      // Copies the fixture's texts so that form 1 has translations to use.
      run.language = context.language;
      run.language.english_in_use = form != 1;
      if (form == 2) run.settings.RunMode = RunMode::kVerySilent;
      // 4 GB is the total the memory messages report ("only has 4GB").
      windows.system.memory = {4 * kG, kG};
      for (int i = 0; i < 2; ++i) {
        windows.registry.PutDword(platform::RegistryRoot::kLocalMachine,
                                  u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\" +
                                      text::FromInt(i),
                                  u"~MHz", 2000);
      }
      c.setup(run.settings, windows);
      int code = kReturned;
      try {
        CheckHardware(run);
      } catch (const SetupEnded& ended) {
        code = static_cast<int>(ended.code);
      }
      EXPECT_EQ(code, c.code) << c.name << " form " << form;
      // Interactive forms show exactly one message. The very silent form shows none, and instead
      // leaves the failure for FindHardwareFailure plus the return file.
      if (form < 2) {
        ASSERT_EQ(windows.ui.shown.size(), 1u) << c.name;
        EXPECT_EQ(windows.ui.shown[0].message, form == 0 ? c.english : c.translated) << c.name;
      } else {
        EXPECT_TRUE(windows.ui.shown.empty()) << c.name;
        const auto failure = FindHardwareFailure(run);
        ASSERT_TRUE(failure) << c.name;
        EXPECT_EQ(failure->reason, c.reason) << c.name;
        EXPECT_TRUE(windows.files.Exists(Text(kPrerequisiteTemp) + u"\\kvxreturnerror.dat")) << c.name;
      }
    }
  }
}

TEST_F(RequirementCheckTest, HardwareMinimumsThatAreMet) {
  sim.system.memory = {4 * kG, kG};
  auto& s = context.settings;
  // Every minimum sits at the measured value: 2G passes against 2000 MHz, and 1024x768 is the
  // simulated display, so reaching a limit is enough.
  s.RAM = u"4G";  // equal is enough
  s.CPU = u"2G";
  s.CPUCOUNT = 2;
  s.VIDEORES = {1024, 768};
  s.VIDEOBIT = 32;
  EXPECT_EQ(EndCode([&] { CheckHardware(context); }), kReturned);
  EXPECT_TRUE(sim.ui.shown.empty());
}

TEST_F(RequirementCheckTest, UnmeasurableHardwareNeverFails) {
  sim::SimWindows bare;  // no processor entries
  EngineContext run{bare.platform()};
  // No processor entries and zero memory mean nothing can be measured, so even 64G or 16 cores
  // cannot fail.
  bare.system.memory = {0, 0};
  bare.system.display.bits_per_pixel = 1;
  run.settings.RAM = u"64G";
  run.settings.CPU = u"9G";
  run.settings.CPUCOUNT = 16;
  run.settings.VIDEOBIT = 32;
  EXPECT_FALSE(FindHardwareFailure(run));
}

// Memory, resolution and depth all fail here, but memory is tested first, so its code is the one
// reported.
TEST_F(RequirementCheckTest, FirstFailureInOrderIsReported) {
  sim.system.memory = {2 * kG, kG};
  context.settings.VIDEOBIT = 48;
  context.settings.VIDEORES = {4000, 3000};
  context.settings.RAM = u"3G";
  const auto failure = FindHardwareFailure(context);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ExitCode::kNotEnoughMemory);
}

TEST_F(RequirementCheckTest, DiagnosticRunMeasuresWithoutReportingAndBypassSkips) {
  context.settings.RAM = u"64G";
  context.settings.VIDEORES = {4000, 3000};
  // A lower-case /diag still counts: it measures (8G memory, 1024 width) without ending the run.
  // Combined with another switch it is no longer a diagnostic run, so the 64G minimum ends the run
  // with 31.
  context.settings.CommandArgs = u"/diag";
  EXPECT_EQ(EndCode([&] { CheckHardware(context); }), kReturned);
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_EQ(context.system.MemoryTotal, u"8G") << "measured for the log header";
  EXPECT_EQ(context.system.VideoWidth, 1024);

  context.settings.CommandArgs = u"/DIAG /PASSIVE";
  EXPECT_EQ(EndCode([&] { CheckHardware(context); }), 31) << "only the whole text is /DIAG";

  sim.ui.shown.clear();
  context.settings.CommandArgs = u"/bypasschecks";
  EXPECT_EQ(EndCode([&] { CheckHardware(context); }), kReturned);
  EXPECT_TRUE(sim.ui.shown.empty());
}

// --- disk space -------------------------------------------------------------

TEST_F(RequirementCheckTest, DiskSpaceAtItsEdges) {
  // The requirement must be strictly below the free space: 500M against 500M fails, while 499M
  // passes.
  struct Case {
    const char16_t* requirement;
    uint64_t free;
    int result;
  } cases[] = {
      {u"500M", 500 * kM, kNotEnoughDiskSpace},  // exactly enough is not enough
      {u"499M", 500 * kM, kEnoughDiskSpace},
      {u"0.5G", 900 * kM, kNotEnoughDiskSpace},
      {u"1G", 2 * kG, kEnoughDiskSpace},
      {u"", 1 * kM, kEnoughDiskSpace},  // no HD: setting
  };
  for (const Case& c : cases) {
    sim::SimWindows windows;
    windows.files.AddDrive(u"D:", c.free);
    EngineContext run{windows.platform()};
    run.settings.HD = c.requirement;
    EXPECT_EQ(CheckDiskSpace(run, u"D:\\Programs\\Demo"), c.result) << text::ToUtf8(c.requirement);
    EXPECT_EQ(windows.ui.shown.size(), c.result == kEnoughDiskSpace ? 0u : 1u);
  }
  // Q: has no simulated drive, so its free space is unknown and the check passes.
  EXPECT_EQ(CheckDiskSpace(context, u"Q:\\Nowhere"), kEnoughDiskSpace) << "unmeasurable drive";
}

TEST_F(RequirementCheckTest, DiskSpaceMessagesAndUnattendedEnd) {
  sim.files.AddDrive(u"D:", 300 * kM);
  context.settings.HD = u"500M";
  EXPECT_EQ(CheckDiskSpace(context, u"D:\\App"), kNotEnoughDiskSpace);
  EXPECT_EQ(Messages(), std::vector<Text>{
                            u"Error: The drive you selected does not have enough disk space to "
                            u"install this program. This program requires 500MB of space.  The "
                            u"drive you selected has 300MB of space. Please select a different "
                            u"drive."});
  Translated();
  // The translated form takes the measured free space as text and uses only the language
  // templates.
  EXPECT_EQ(DiskSpaceMessage(context, u"300M"), u"Must have: 500MB HD disk space.");

  // Passive and very silent runs end with 14 instead of returning. Only very silent writes the
  // reason and shows nothing.
  context.settings.RunMode = RunMode::kPassive;
  EXPECT_EQ(EndCode([&] { CheckDiskSpace(context, u"D:\\App"); }), 14);
  VerySilent();
  sim.ui.shown.clear();
  EXPECT_EQ(EndCode([&] { CheckDiskSpace(context, u"D:\\App"); }), 14);
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_EQ(ReturnReason(),
            u"Not enough disk space to install. 500MB of space is required, but your default "
            u"drive only has 300MB of space.");
}

// --- Windows version --------------------------------------------------------

TEST_F(RequirementCheckTest, NewestKnownWindowsIs11Point9) {
  // 11.9 is the newest version accepted; 10.99 passes because its major is below 11. 11.10 and
  // 12.0 end the run with 29 unless NOLIMITOS is set, or a bypass switch in any case appears
  // anywhere in the arguments.
  struct Case {
    uint32_t major, minor;
    bool limit_off;
    const char16_t* args;
    int code;
  } cases[] = {
      {11, 9, false, u"", kReturned},  {10, 99, false, u"", kReturned},
      {12, 0, false, u"", 29},         {11, 10, false, u"", 29},
      {12, 0, true, u"", kReturned},   {11, 10, false, u"/PASSIVE /BypassChecks", kReturned},
  };
  for (const Case& c : cases) {
    sim.ui.shown.clear();
    SetOs(c.major, c.minor);
    context.settings.NOLIMITOS = c.limit_off;
    context.settings.CommandArgs = c.args;
    EXPECT_EQ(EndCode([&] { CheckWindowsSupport(context); }), c.code) << c.major << "." << c.minor;
  }
}

// The interactive refusal shows language text 53 first, then a fixed English error box, and keeps
// text 53 in MessageText.
TEST_F(RequirementCheckTest, UnsupportedWindowsShowsBothMessagesOrWritesTheReason) {
  SetOs(12, 0);
  EXPECT_EQ(EndCode([&] { CheckWindowsSupport(context); }), 29);
  ASSERT_EQ(sim.ui.shown.size(), 2u);
  EXPECT_EQ(sim.ui.shown[0].message, u"Not compatible with your Windows.");
  EXPECT_EQ(sim.ui.shown[1].caption, u"Error");
  EXPECT_EQ(sim.ui.shown[1].message,
            u"Your Operating System is not supported by this installer version. Please check "
            u"with the provider of this program for an update.");
  EXPECT_EQ(context.settings.MessageText, u"Not compatible with your Windows.");

  sim.ui.shown.clear();
  VerySilent();
  EXPECT_EQ(EndCode([&] { CheckWindowsSupport(context); }), 29);
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_EQ(ReturnReason(), u"Your version of Windows is not supported.");
}

// --- NOINSTALLOS ------------------------------------------------------------

TEST_F(RequirementCheckTest, NoInstallOsMatching) {
  // Codes match by version, build and service pack: "11" matches 10.0 build 22631, and "7SP1"
  // matches 6.1 only with service pack 1. ALL64BIT matches because SetOs marks Windows as 64-bit.
  struct Case {
    const char16_t* list;
    uint32_t major, minor, build;
    int code;
  } cases[] = {
      {u"", 10, 0, 19045, kReturned},
      {u"10", 10, 0, 19045, 29},
      {u"7SP1, 8", 10, 0, 19045, kReturned},
      {u"7SP1", 6, 1, 7601, 29},
      {u"11", 10, 0, 22631, 29},
      {u"ALL32BIT", 10, 0, 19045, kReturned},
      {u"ALL64BIT", 10, 0, 19045, 29},
  };
  for (const Case& c : cases) {
    SetOs(c.major, c.minor, c.build);
    // Only the 6.x row gets service pack 1, so that "7SP1" can match it.
    context.system.ServicePackMajor = c.major == 6 ? 1 : 0;
    context.settings.RefusedWindowsCodes = c.list;
    EXPECT_EQ(EndCode([&] { CheckNoInstallOs(context); }), c.code) << text::ToUtf8(c.list);
  }
  context.settings.RefusedWindowsCodes = u"10";
  context.settings.CommandArgs = u"/BYPASSCHECKS";
  EXPECT_EQ(EndCode([&] { CheckNoInstallOs(context); }), kReturned);
}

// IA64 in PROCESSOR_ARCHITEW6432 makes any non-empty list refuse, even "XP" on Windows 10. An
// empty list still refuses nothing.
TEST_F(RequirementCheckTest, ItaniumCountsAsAMatchOfAnyList) {
  SetOs(10, 0, 19045);
  sim.system.SetEnvironment(u"PROCESSOR_ARCHITEW6432", u"IA64");
  context.settings.RefusedWindowsCodes = u"XP";
  EXPECT_TRUE(IsRefusedWindows(context));
  context.settings.RefusedWindowsCodes = u"";
  EXPECT_FALSE(IsRefusedWindows(context));
}

TEST_F(RequirementCheckTest, PrerequisiteCodesJoinTheList) {
  Text list = u"XP, 7sp1";
  // Existing text is kept as it is. New codes are compared without regard to case and surrounding
  // spaces, so "7SP1" and " xp " are dropped and "VISTA" and "10" are appended with bare commas.
  AppendMissingOsCodes(list, u"7SP1,VISTA, xp ,10");
  EXPECT_EQ(list, u"XP, 7sp1,VISTA,10");
  Text empty;
  AppendMissingOsCodes(empty, u"8,8");
  EXPECT_EQ(empty, u"8");

  // Before the second settings pass the blocks come from <PREREQUISITES> itself.
  context.DefinitionLines = {u"<PREREQUISITES>", u"CUSTOMPREREQUISITE:Runtime",
                             u"NOINSTALLOS:XP,10", u"/CUSTOMPREREQUISITE", u"</PREREQUISITES>"};
  // Finds the <PREREQUISITES> block in DefinitionLines, so the merge can read the custom
  // prerequisite's NOINSTALLOS codes before settings are applied.
  definition::FindSections(context);
  context.settings.RefusedWindowsCodes = u"XP";
  MergePrerequisiteOsCodes(context);
  EXPECT_EQ(context.settings.RefusedWindowsCodes, u"XP,10");
}

}  // namespace
}  // namespace kvx::checks

namespace kvx::testing {
namespace {

// Whole start-ups: the checks run in their places, and "/BYPASSCHECKS" skips
// all but the merge of the prerequisites' codes. One fresh Windows per run.
struct StartupCase {
  const char* prerequisites;
  const char16_t* args;
  ExitCode code;
};

class RequirementStartupTest : public StartupTest,
                               public ::testing::WithParamInterface<StartupCase> {};

TEST_P(RequirementStartupTest, ChecksRunInTheirPlaces) {
  const StartupCase& c = GetParam();
  // Each case embeds a complete CRLF definition with its prerequisite lines placed inside
  // <PREREQUISITES>, then runs the whole start-up.
  EmbedDefinition(std::string("<PROGRAMINFO>\r\nNAME:Demo App\r\nVERSION:1.0\r\n</PROGRAMINFO>\r\n"
                              "<PREREQUISITES>\r\n") +
                  c.prerequisites +
                  "</PREREQUISITES>\r\n<INSTALL>\r\napp.exe<TO><PROGRAMFOLDER>\r\n</INSTALL>\r\n");
  SetArguments(c.args);
  EXPECT_EQ(Run(), c.code);
}

// NOINSTALLOS inside a custom prerequisite still refuses Windows 10. The bypass switch lets 64G
// and a refused Windows succeed, /DIAG succeeds despite 64G, and 4G with 800x600 are met.
INSTANTIATE_TEST_SUITE_P(
    Runs, RequirementStartupTest,
    ::testing::Values(
        StartupCase{"CUSTOMPREREQUISITE:Runtime\r\nNOINSTALLOS:10\r\n/CUSTOMPREREQUISITE\r\n",
                    u"/VERYSILENT", ExitCode::kWindowsNotSupported},
        StartupCase{"NOINSTALLOS:10\r\nRAM:64G\r\n", u"/VERYSILENT /BYPASSCHECKS",
                    ExitCode::kSuccess},
        StartupCase{"RAM:64G\r\n", u"/VERYSILENT", ExitCode::kNotEnoughMemory},
        StartupCase{"RAM:64G\r\n", u"/DIAG", ExitCode::kSuccess},
        StartupCase{"RAM:4G\r\nVIDEORES:800x600\r\n", u"/VERYSILENT", ExitCode::kSuccess}));

}  // namespace
}  // namespace kvx::testing
