// What differs between the two passes, the program name, the uninstaller,
// message blocks, blocks and lines made unavailable.
#include "settings_fixture.h"
#include "ui/lang_text.h"

namespace kvx::testing {
namespace {

// One definition holds keys that the first pass reads and keys that only the second pass reads.
TEST_F(SettingsTest, EachPassReadsItsOwnKeysAndKeepsTheOthers) {
  LoadSections(u"", Wrapped(u"GUI", u"GUITYPE:WIZARD2") +
                        Wrapped(u"PREREQUISITES", u"ALLOWNONADMIN:1\r\nTREATADMINASNONADMIN:1") +
                        Wrapped(u"MISCELLANEOUS",
                                u"AUDIOPLAY:1\r\nOSDIAG:6.1.7601.1.1.1\r\nREBOOT:1\r\n"
                                u"FONTNONADMIN:1"));
  auto& s = context.settings;
  ASSERT_EQ(First(), std::nullopt);
  // REBOOT is read only by the second pass, so after the first it still has its default of 0.
  EXPECT_EQ(s.REBOOT, 0) << "second-pass key";
  EXPECT_TRUE(s.FONTNONADMIN);
  EXPECT_TRUE(s.AUDIOPLAY);
  // The account evaluation decides between the passes.
  s.ALLOWNONADMIN = 0;
  // These values are set by hand, as an account check would set them between the passes, to see
  // which keys the second pass reads again.
  s.TREATADMINASNONADMIN = false;
  s.FONTNONADMIN = false;
  ASSERT_EQ(Second(), std::nullopt);
  EXPECT_EQ(s.REBOOT, 1);
  // FONTNONADMIN is read in both passes, so the value set by hand is replaced from the definition.
  EXPECT_TRUE(s.FONTNONADMIN) << "read again";
  // ALLOWNONADMIN and TREATADMINASNONADMIN are not read again, so the values set by hand survive.
  EXPECT_EQ(s.ALLOWNONADMIN, 0);
  EXPECT_FALSE(s.TREATADMINASNONADMIN);
  EXPECT_TRUE(s.AUDIOPLAY) << "first-pass keys keep their value";
  EXPECT_EQ(s.OSDIAG, u"6.1.7601.1.1.1");
  EXPECT_EQ(s.GUITYPE, u"WIZARD2");
}

// SHOWWELCOME is set by the first pass, then the definition is swapped for one without it.
TEST_F(SettingsTest, BothPassesStartFromTheDefaults) {
  LoadSections(u"", Wrapped(u"GUI", u"SHOWWELCOME:1"));
  ASSERT_EQ(First(), std::nullopt);
  EXPECT_TRUE(context.settings.SHOWWELCOME);
  LoadSections(u"");
  // The second pass alone brings SHOWWELCOME back to false, so it does not carry the first pass's
  // value over.
  ASSERT_EQ(Second(), std::nullopt);
  EXPECT_FALSE(context.settings.SHOWWELCOME);
}

TEST_F(SettingsTest, RunModeFromTheCommandLine) {
  // Switches match in any case; when /PASSIVE and /QUIET are both given the quieter mode wins, and
  // /SILENT also means very silent.
  const std::pair<const char16_t*, RunMode> cases[] = {
      {u"", RunMode::kInteractive},
      {u"/passive", RunMode::kPassive},
      {u"/PASSIVE /QUIET", RunMode::kVerySilent},
      {u"/SILENT", RunMode::kVerySilent},
  };
  for (const auto& [args, mode] : cases) {
    context.settings.CommandArgs = args;
    LoadSections(u"");
    ASSERT_EQ(First(), std::nullopt);
    EXPECT_EQ(context.settings.RunMode, mode) << text::ToUtf8(args);
  }
}

TEST_F(SettingsTest, MissingNamePassesTheFirstPassAndStopsTheSecond) {
  // The definition has both mandatory sections but no NAME line.
  Load(u"<PROGRAMINFO>\r\nVERSION:1\r\n</PROGRAMINFO>\r\n<INSTALL>\r\n</INSTALL>\r\n");
  context.settings.RunMode = RunMode::kVerySilent;
  context.settings.CommandArgs = u"/VERYSILENT";
  ASSERT_EQ(First(), std::nullopt);
  // Only the second pass checks for NAME, and it ends the run with the message even in very silent
  // mode.
  EXPECT_EQ(Second(), ExitCode::kDefinitionError);
  EXPECT_EQ(LastMessage(),
            u"KVXset.dat error: You are missing the required NAME statement in the <PROGRAMINFO> "
            u"section.");
}

TEST_F(SettingsTest, SafeNameNamesTheUninstaller) {
  // Blanks and the listed punctuation are removed; letters, digits, '-', '_' and non-ASCII letters
  // such as 'é' are kept.
  EXPECT_EQ(definition::SafeProgramName(u"Tool v2.5 (beta)! a@b"), u"Toolv25betaab");
  EXPECT_EQ(definition::SafeProgramName(u" .@<>}{[]()!#$%^&*;:,?/\\'+~`\"x-_é"), u"x-_é");
  LoadSections(u"");
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_EQ(context.settings.SafeName, u"DemoApp");
  // The uninstaller name is "Uninstall-" plus the safe name plus ".exe".
  EXPECT_EQ(context.settings.UNINSTALLERNAME, u"Uninstall-DemoApp.exe");
  EXPECT_TRUE(sim.ui.shown.empty());
}

TEST_F(SettingsTest, NoUninstallSupportWarnsUnlessPatch) {
  // With uninstall support off, the uninstaller name is empty and exactly one warning is shown.
  LoadSections(u"UNINSTALLSUPPORT:0");
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_EQ(context.settings.UNINSTALLERNAME, u"");
  ASSERT_EQ(sim.ui.shown.size(), 1u);
  EXPECT_EQ(LastMessage(), ui::LangText(context, 35));
  sim.ui.shown.clear();
  // A patch gets no warning for the same setting.
  LoadSections(u"UNINSTALLSUPPORT:0\r\nTYPE:PATCH\r\nVERSION:x");
  ASSERT_EQ(BothPasses(), std::nullopt);
  EXPECT_TRUE(sim.ui.shown.empty());
}

TEST_F(SettingsTest, PermissionBlocksNeedAnUninstaller) {
  // An ACLITEM block closed by /ACLITEM in the MISCELLANEOUS section.
  const auto misc = Wrapped(u"MISCELLANEOUS", u"ACLITEM:x\r\nACLOBJECT:C:\\a\r\n/ACLITEM");
  LoadSections(u"", misc);
  // With the default uninstall support the block is accepted.
  ASSERT_EQ(BothPasses(), std::nullopt);
  context.settings.RunMode = RunMode::kVerySilent;
  LoadSections(u"UNINSTALLSUPPORT:0", misc);
  // Without uninstall support the block ends the run with its own message.
  EXPECT_EQ(BothPasses(), ExitCode::kDefinitionError);
  EXPECT_EQ(LastMessage(), u"KVXSET.DAT ERROR: You must enable Uninstall Support in order to use "
                           u"ACLITEM (Security Permissions).");
}

TEST_F(SettingsTest, BlockBodiesAreNotReadAsKeysAndMustBeClosed) {
  std::u16string body = u"NOINSTALLOS:ALL\r\nCUSTOMPREREQUISITE:Runtime\r\nNOINSTALLOS:XP";
  for (int i = 2; i < 100; ++i) body += u"\r\nnote";
  LoadSections(u"", Wrapped(u"PREREQUISITES", body + u"\r\n/CUSTOMPREREQUISITE"));
  ASSERT_EQ(BothPasses(), std::nullopt) << "closing line 100 lines after the opener";
  // The NOINSTALLOS:XP line inside the block is not read as a key, so the value from the line
  // before the block stays.
  EXPECT_EQ(context.settings.NOINSTALLOS, u"ALL");
  // One more note puts the closer 101 lines after the opener, which the first pass reports as a
  // missing closing line.
  LoadSections(u"", Wrapped(u"PREREQUISITES", body + u"\r\nnote\r\n/CUSTOMPREREQUISITE"));
  EXPECT_EQ(First(), ExitCode::kDefinitionError);
  EXPECT_EQ(LastMessage(), u"KVXSET.DAT ERROR: You are missing a closing /CUSTOMPREREQUISITE "
                           u"line in the <PREREQUISITES> section.");
}

TEST_F(SettingsTest, MessageBlocks) {
  struct Case {
    const char16_t* gui;
    const char16_t* message;
  } cases[] = {
      {u"MSGONSTARTUP: Hello\r\n/ENDMSGONSTARTUP", u" Hello"},
      {u"MSGONSTARTUP:Line 1\r\n   line 2  \r\n\r\nline 4\r\n/ENDMSGONSTARTUP",
       u"Line 1\r\nline 2\r\n\r\nline 4"},
      {u"MSGONSTARTUP:old\r\nx\r\nMSGONSTARTUP:new\r\n/ENDMSGONSTARTUP", u"new"},
      {u"MSGONSTARTUP:only a key", u"only a key"},
      {u"/ENDMSGONSTARTUP\r\nMSGONSTARTUP:end first", u"end first"},
  };
  for (const auto& c : cases) {
    LoadSections(u"", Wrapped(u"GUI", c.gui));
    ASSERT_EQ(First(), std::nullopt);
    EXPECT_EQ(context.settings.MSGONSTARTUP, c.message) << text::ToUtf8(c.gui);
  }
}

TEST_F(SettingsTest, UnavailableUpgradeFolderEmptiesTheLinesThatNameIt) {
  // <UPGRADEFOLDER> appears in <PROGRAMINFO>, in a MISCELLANEOUS key (in lower case) and in a
  // LINKS line.
  LoadSections(u"INITIALFOLDER:<UPGRADEFOLDER>\\a",
               Wrapped(u"MISCELLANEOUS", u"OPENPROGRAM:<upgradefolder>\\x.exe\r\nREBOOT:1") +
                   Wrapped(u"LINKS", u"<UPGRADEFOLDER>\\l.lnk"));
  // Marked unavailable before the passes, as the upgrade check would mark it.
  context.settings.UpgradeFolderUnavailable = true;
  ASSERT_EQ(BothPasses(), std::nullopt);
  // The OPENPROGRAM line is emptied, while REBOOT in the same section is still read, so only the
  // lines that name the folder are removed.
  EXPECT_EQ(context.settings.OPENPROGRAM, u"");
  EXPECT_EQ(context.settings.REBOOT, 1);
  EXPECT_EQ(context.settings.INITIALFOLDER, u"<UPGRADEFOLDER>\\a") << "program info is kept";
  const auto links = context.sections.Content(definition::Section::kLinks);
  // The LINKS line is emptied in DefinitionLines itself, not merely skipped during a pass.
  EXPECT_EQ(context.DefinitionLines[links.first], u"");
}

}  // namespace
}  // namespace kvx::testing
