// Validation messages and the keys whose value is more than a plain form.
#include "settings_fixture.h"

namespace kvx::testing {
namespace {

// The shared message for numbers that are out of range, have trailing text or are empty; it comes
// with the caption "Setup" rather than "Error".
constexpr char16_t kMissingValues[] =
    u"Setup Error: The Setup definition file is missing some of the values it needs. Setup "
    u"aborted.";

// A line that must end the run, with the exact message and caption it must show.
struct RejectCase {
  const char16_t* section;
  const char16_t* line;
  const char16_t* message;
  const char16_t* caption;
};

// The last five rows go beyond the 16-bit range (40000, 99999, -32769), have text after the
// number, or have no value; the others lack a unit or a valid separator, use a value outside 0, 2
// and 3, or use a key that is no longer accepted.
const RejectCase kRejected[] = {
    {u"PREREQUISITES", u"HD:500",
     u"HD: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after "
     u"number", u"Error"},
    {u"PREREQUISITES", u"RAM:512",
     u"RAM: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after "
     u"number", u"Error"},
    {u"PREREQUISITES", u"CPU:2000",
     u"CPU: setting must specify M or G (for megahertz or gigahertz) after number", u"Error"},
    {u"PREREQUISITES", u"CPUALL:4000",
     u"CPUALL: setting must specify M or G (for megahertz or gigahertz) after number", u"Error"},
    {u"PREREQUISITES", u"VIDEORES:1024*768",
     u"VIDEORES: setting must be in format like 800x600, etc.", u"Error"},
    {u"PREREQUISITES", u"ADMINBYNONADMINBACKUP:1",
     u"KVXSet.dat error: The ADMINBYNONADMINBACKUP setting can only be a 0, 2, or 3. See help "
     u"for further info.", u"Error"},
    {u"PREREQUISITES", u"DOTNETVERSION:4.0",
     u"DOTNETVERSION is no longer supported in KVX Setup. Its functionality is implemented "
     u"elsewhere. Please read the Version Changes section of KVX Setup Help for v6.0.", u"Error"},
    {u"PREREQUISITES", u"IEVERSION:6",
     u"IEVERSION is no longer supported in KVX Setup. Its functionality is implemented "
     u"elsewhere. Please read the Version Changes section of KVX Setup Help for v6.0.", u"Error"},
    {u"PREREQUISITES", u"FLASHOCXVERSION:9",
     u"FLASHOCXVERSION is no longer supported in KVX Setup. Its functionality is implemented "
     u"elsewhere. Please read the Version Changes section of KVX Setup Help for v6.0.", u"Error"},
    {u"PREREQUISITES", u"CPUCOUNT:40000", kMissingValues, u"Setup"},
    {u"PREREQUISITES", u"VIDEORES:1024x99999", kMissingValues, u"Setup"},
    {u"GUI", u"DISPLAYVERSION:-32769", kMissingValues, u"Setup"},
    {u"MISCELLANEOUS", u"AUTOKEEPEXTRAFILES:12abc", kMissingValues, u"Setup"},
    {u"MISCELLANEOUS", u"AUTOKEEPEXTRAFILES:", kMissingValues, u"Setup"},
};

// Every rejected line ends the run with a definition error, even in very silent mode.
TEST_F(SettingsTest, InvalidValuesStopTheRunWithTheirMessageInEveryRunMode) {
  context.settings.RunMode = RunMode::kVerySilent;
  for (const auto& c : kRejected) {
    SCOPED_TRACE(text::ToUtf8(c.line));
    sim.ui.shown.clear();
    // Reset on each row so that one case's exit code cannot carry into the next.
    context.settings.ExitCode = ExitCode::kSuccess;
    LoadSections(u"", Wrapped(c.section, c.line));
    EXPECT_EQ(BothPasses(), ExitCode::kDefinitionError);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(LastCaption(), c.caption);
    // The message is also stored in MessageText, besides being shown.
    EXPECT_EQ(context.settings.MessageText, c.message);
  }
}

TEST_F(SettingsTest, AcceptedRequirementValues) {
  // AUTOKEEPEXTRAFILES:zz sits in PREREQUISITES, where that key is not read, so the invalid "zz"
  // does not end the run.
  LoadSections(u"", Wrapped(u"PREREQUISITES",
                            u"CPU:2000M\r\nRAM:1GB\r\nVIDEORES: 1024 x 768 \r\nCPUALL:3g\r\n"
                            u"ADMINBYNONADMINBACKUP:0\r\nAUTOKEEPEXTRAFILES:zz") +
                   Wrapped(u"MISCELLANEOUS", u"AUTOKEEPEXTRAFILES: 1.5E1 "));
  ASSERT_EQ(BothPasses(), std::nullopt);
  const auto& s = context.settings;
  // CPUALL:3g comes after CPU:2000M and replaces the CPU value with "3G" as well as setting
  // CPUALL.
  EXPECT_EQ(s.CPU, u"3G");
  EXPECT_TRUE(s.CPUALL);
  EXPECT_EQ(s.RAM, u"1GB");
  // Blanks around the numbers and around the "x" are accepted.
  EXPECT_EQ(s.VIDEORES.Width, 1024);
  EXPECT_EQ(s.VIDEORES.Height, 768);
  EXPECT_EQ(s.ADMINBYNONADMINBACKUP, 0);
  // " 1.5E1 " is read as exponent form and gives 15, while "12abc" above is rejected.
  EXPECT_EQ(s.AUTOKEEPEXTRAFILES, 15);
}

// The TYPE lines, the command-line switches, and the type name expected in all three type fields.
struct TypeCase {
  const char16_t* lines;
  const char16_t* args;
  const char16_t* type;
};

TEST_F(SettingsTest, TypeIsRecognisedOnlyRightAfterTheColon) {
  // The value matches in any case, but only straight after the colon; " APPWITHUPGRADE" is not
  // recognised and gives Application even with /UO. /uo turns an upgrade-capable app into
  // UpgradeOnly, an unknown later TYPE keeps Patch, and a valid later TYPE replaces it.
  const TypeCase cases[] = {
      {u"TYPE:APPWITHUPGRADE", u"", u"ApplicationWithUpgradeSupport"},
      {u"TYPE:appwithupgrade", u"/uo", u"UpgradeOnly"},
      {u"TYPE: APPWITHUPGRADE", u"/UO", u"Application"},
      {u"TYPE:UPGRADEONLY", u"", u"UpgradeOnly"},
      {u"TYPE:PATCH\r\nTYPE:SOMETHING", u"", u"Patch"},
      {u"TYPE:PATCH\r\nTYPE:APPLICATION", u"", u"Application"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.lines));
    context.settings.CommandArgs = c.args;
    LoadSections(std::u16string(c.lines) + u"\r\nVERSION:Demo");
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.TYPE, c.type);
    // The declared and run-time types both follow TYPE in every case here.
    EXPECT_EQ(context.settings.DeclaredType, c.type);
    EXPECT_EQ(context.settings.RunTimeType, c.type);
  }
}

TEST_F(SettingsTest, ProgramInfoValueRules) {
  // NAME is recognised only at the start of a line, so "x NAME:..." leaves the fixture's "Demo
  // App".
  LoadSections(u"VERSION:  2.5 \r\nINITIALFOLDER:\\Acme\\Tool\r\nINITIALBASEPATH:D:\\Apps\\\r\n"
               u"UPGRADEFOLDERMODE:7\r\nx NAME:not at start");
  ASSERT_EQ(BothPasses(), std::nullopt);
  const auto& s = context.settings;
  EXPECT_EQ(s.NAME, u"Demo App");
  // "VERSION:  2.5 " gives " 2.5", with one of the two leading blanks and the trailing blank
  // dropped.
  EXPECT_EQ(s.VERSION, u" 2.5");
  // The leading backslash of INITIALFOLDER and the trailing one of INITIALBASEPATH are removed.
  EXPECT_EQ(s.INITIALFOLDER, u"Acme\\Tool");
  EXPECT_EQ(s.INITIALBASEPATH, u"D:\\Apps");
  // 7 is not accepted, so UPGRADEFOLDERMODE keeps its default of 1.
  EXPECT_EQ(s.UPGRADEFOLDERMODE, 1);
  // A VERSION made only of blanks gives an empty string.
  LoadSections(u"VERSION:   ");
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_EQ(s.VERSION, u"");
}

TEST_F(SettingsTest, OldFormatPatchNamesItselfAfterItsVersion) {
  // With PATCH5XFORMATFLAG at its default of on, a patch takes VERSION as its NAME and empties
  // VERSION.
  LoadSections(u"VERSION:Demo 2 Patch\r\nTYPE:PATCH");
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_EQ(context.settings.NAME, u"Demo 2 Patch");
  EXPECT_EQ(context.settings.VERSION, u"");
  // Turning the flag off keeps the fixture's NAME.
  LoadSections(u"VERSION:2\r\nTYPE:PATCH\r\nPATCH5XFORMATFLAG:0");
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_EQ(context.settings.NAME, u"Demo App");
}

TEST_F(SettingsTest, PatchTargetsKeepTheFirst149AndTheirRunCommands) {
  // Two UPGRADETHIS lines and 200 PATCHTHIS lines give 202 candidates, but only the first 149 are
  // kept: the two UPGRADETHIS lines plus v0 to v146.
  std::u16string lines = u"UPGRADETHIS: Demo 1.0 <run> \\old\\Uninstall.exe /S\r\n"
                         u"UPGRADETHIS:Demo 1.1<RUN>\\\\server\\u.exe\r\n";
  for (int i = 0; i < 200; ++i) lines += u"PATCHTHIS: v" + text::FromInt(i) + u" \r\n";
  LoadSections(lines);
  ASSERT_EQ(BothPasses(), std::nullopt);
  const auto& targets = context.settings.PatchTargets;
  ASSERT_EQ(targets.size(), 149u);
  EXPECT_EQ(targets[0].version, u"Demo 1.0");
  // <run> matches in any case; the version and command are trimmed, and a single leading backslash
  // is dropped from the command.
  EXPECT_EQ(targets[0].run_command, u"old\\Uninstall.exe /S");
  // A double leading backslash is kept whole.
  EXPECT_EQ(targets[1].run_command, u"\\\\server\\u.exe");
  EXPECT_EQ(targets[2].version, u"v0");
  // A line without <RUN> gives an empty run command.
  EXPECT_EQ(targets[2].run_command, u"");
  EXPECT_EQ(targets[148].version, u"v146");
}

TEST_F(SettingsTest, SixtyFourBitInstallTurnsOnTheRegistryViewUntilALaterLine) {
  // INSTALLAS64BIT:1 turns on the 64-bit registry view where it is read, and a later
  // PROCESSREGISTRYAS64BIT:0 turns it off again.
  LoadSections(u"INSTALLAS64BIT:1\r\nPROCESSREGISTRYAS64BIT:0");
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_FALSE(context.settings.PROCESSREGISTRYAS64BIT);
  // In the reverse order, INSTALLAS64BIT comes last and leaves the view on.
  LoadSections(u"PROCESSREGISTRYAS64BIT:0\r\nINSTALLAS64BIT:1");
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_TRUE(context.settings.PROCESSREGISTRYAS64BIT);
}

TEST_F(SettingsTest, KeyNamesInsideOtherLinesAreReadAsKeys) {
  // "UNINSTDIAG:SYSFILE" also contains the INSTDIAG key text, so the one line sets both fields and
  // the SYSFILE flag.
  LoadSections(u"", Wrapped(u"MISCELLANEOUS", u"UNINSTDIAG:SYSFILE"));
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_EQ(context.settings.UNINSTDIAG, u"SYSFILE");
  EXPECT_EQ(context.settings.INSTDIAG, u"SYSFILE");
  EXPECT_TRUE(context.settings.SysFileDiagnostics);
}

TEST_F(SettingsTest, OpenOffersAndRandomWebPage) {
  LoadSections(u"", Wrapped(u"MISCELLANEOUS",
                            u"OPENPROGRAM: <PROGRAMFOLDER>\\app.exe <unchecked>\r\n"
                            u"OPENREADME: readme.txt \r\nOPENURLINSTALL:https://a.example <RANDOM> 1\r\n"
                            u"OPENURLUNINSTALL:https://b.example <RANDOM> 32000"));
  ASSERT_EQ(BothPasses(), std::nullopt);
  const auto& s = context.settings;
  // The leading blank is trimmed and the <unchecked> tag is removed from the path, leaving the box
  // unchecked.
  EXPECT_EQ(s.OPENPROGRAM, u"<PROGRAMFOLDER>\\app.exe");
  EXPECT_FALSE(s.OPENPROGRAMCHECKED);
  EXPECT_EQ(s.OPENREADME, u"readme.txt");
  // Without the tag, the readme offer starts checked.
  EXPECT_TRUE(s.OPENREADMECHECKED);
  // A <RANDOM> value of 1 keeps the URL on every run.
  EXPECT_EQ(s.OPENURLINSTALL, u"https://a.example") << "one in one always keeps it";
  LoadSections(u"", Wrapped(u"MISCELLANEOUS", u"OPENURLINSTALL:https://a.example <RANDOM> 0"));
  ASSERT_EQ(BothPasses(), std::nullopt);
  // A value of 0 also keeps it.
  EXPECT_EQ(s.OPENURLINSTALL, u"https://a.example");
  LoadSections(u"", Wrapped(u"MISCELLANEOUS", u"OPENURLINSTALL:https://a.example <RANDOM> 30000"));
  ASSERT_EQ(BothPasses(), std::nullopt);
  // With the simulated seed, the draw from 30000 misses, so the URL is cleared.
  EXPECT_EQ(s.OPENURLINSTALL, u"") << "the seeded draw is not 1";
}

TEST_F(SettingsTest, AlwaysRegisterChangesOnlyForZeroOrOne) {
  // Only 0 and 1 change the value: 7 and 5 are ignored, so the default of true and an earlier 0
  // both stay.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"ALWAYSREGISTER:0", false},
      {u"ALWAYSREGISTER:0\r\nALWAYSREGISTER:5", false},
      {u"ALWAYSREGISTER:0\r\nALWAYSREGISTER:1", true},
      {u"ALWAYSREGISTER:7", true},
  };
  for (const auto& [lines, expected] : cases) {
    LoadSections(u"", Wrapped(u"MISCELLANEOUS", lines));
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.ALWAYSREGISTER, expected) << text::ToUtf8(lines);
  }
}

TEST_F(SettingsTest, WizardStyleFromGuiTypeAndWindowsVersion) {
  struct Case {
    const char16_t* line;
    uint32_t major, minor;
    const char16_t* style;
    const char16_t* variant;
  } cases[] = {
      {u"", 10, 0, u"WIZARD3", u"WIZARD6"},    {u"GUITYPE:AUTO", 6, 1, u"WIZARD3", u"WIZARD4"},
      {u"GUITYPE:CLASSIC", 6, 0, u"WIZARD3", u"WIZARD6"},
      {u"GUITYPE:auto", 5, 1, u"WIZARD3", u""}, {u"GUITYPE:WIZARD", 10, 0, u"WIZARD1", u""},
      {u"GUITYPE:WIZARD5", 10, 0, u"WIZARD3", u"WIZARD5"},
      {u"GUITYPE:WIZARD2", 10, 0, u"WIZARD2", u""},
      {u"GUITYPE: WIZARD1", 10, 0, u" WIZARD1", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.line));
    context.system.OsMajor = c.major;
    context.system.OsMinor = c.minor;
    LoadSections(u"", Wrapped(u"GUI", c.line));
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.WizardStyle, c.style);
    // GUITYPE is rewritten to the chosen style.
    EXPECT_EQ(context.settings.GUITYPE, c.style);
    EXPECT_EQ(context.settings.WizardVariant, c.variant);
  }
}

TEST_F(SettingsTest, GuiPicturesAndCheckBoxes) {
  context.settings.InstallSourceFolder = u"C:\\Dist";
  // Image names are joined to InstallSourceFolder and upper-cased, and a leading backslash does
  // not double the separator.
  LoadSections(u"", Wrapped(u"GUI", u"WIZARDLEFTIMAGE:left.bmp\r\nWIZARDSMALLIMAGE:\\pics\\s.bmp\r\n"
                                    u"PROGRAMSCHECKVISIBLE:1\r\nSTARTMENUCHECKVISIBLE:1"));
  ASSERT_EQ(BothPasses(), std::nullopt);
  const auto& s = context.settings;
  EXPECT_EQ(s.WIZARDLEFTIMAGE, u"C:\\Dist\\LEFT.BMP");
  EXPECT_EQ(s.WIZARDSMALLIMAGE, u"C:\\Dist\\PICS\\S.BMP");
  // With the Start-menu box visible, the programs box is hidden even though it was set on.
  EXPECT_FALSE(s.PROGRAMSCHECKVISIBLE) << "the Start-menu box covers it";
  EXPECT_TRUE(s.STARTMENUCHECKVISIBLE);
}

TEST_F(SettingsTest, AnimationMarkedUnavailableStaysOffInTheSecondPass) {
  LoadSections(u"", Wrapped(u"GUI", u"SHOWANIMATION:1"));
  ASSERT_EQ(First(), std::nullopt);
  EXPECT_TRUE(context.settings.SHOWANIMATION);
  // Marked unavailable between the passes, as a missing animation would be.
  context.settings.AnimationAvailable = false;
  ASSERT_EQ(Second(), std::nullopt);
  // The second pass forces the flag off while the animation is unavailable.
  EXPECT_FALSE(context.settings.SHOWANIMATION);
  context.settings.AnimationAvailable = true;
  ASSERT_EQ(Second(), std::nullopt);
  // Once the animation is available again, the second pass reads SHOWANIMATION:1 from the
  // definition.
  EXPECT_TRUE(context.settings.SHOWANIMATION);
}

}  // namespace
}  // namespace kvx::testing
