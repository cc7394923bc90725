// Every single-value key: its default, its value form and its field.
#include "settings_fixture.h"

namespace kvx::testing {
namespace {

using S = SetupSettings;

// Places one key line in the section named by its table row, so each key is read from the section
// it belongs to.
class SettingsKeysTest : public SettingsTest {
 protected:
  void LoadKey(std::u16string_view section, std::u16string_view line) {
    // A PROGRAMINFO line goes straight after the fixture's NAME line; any other section is wrapped
    // in its own markers between </PROGRAMINFO> and <INSTALL>.
    if (section == u"PROGRAMINFO") return LoadSections(line);
    LoadSections(u"", Wrapped(section, line));
  }
};

// One row per boolean key: its section, its key text with the colon, the SetupSettings field it
// sets, and the value it has when the key is absent.
struct FlagCase {
  const char16_t* section;
  const char16_t* key;
  // A pointer to member lets a single loop read and check any bool field through settings.*field.
  bool S::*field;
  bool by_default;
};

// Every entry is checked three times by the test below, so a new flag key needs only a row here.
const FlagCase kFlags[] = {
    {u"PROGRAMINFO", u"PATCHNOUNINSTALLLINK:", &S::PATCHNOUNINSTALLLINK, false},
    {u"PROGRAMINFO", u"UPGRADEFORCECOPY:", &S::UPGRADEFORCECOPY, false},
    {u"PROGRAMINFO", u"UPGRADELEAVEOLD:", &S::UPGRADELEAVEOLD, false},
    {u"PROGRAMINFO", u"UPGRADELEAVEOLDREGISTRY:", &S::UPGRADELEAVEOLDREGISTRY, false},
    {u"PROGRAMINFO", u"UPGRADEREMOVEOFB:", &S::UPGRADEREMOVEOFB, true},
    {u"PROGRAMINFO", u"INSTALLAS64BIT:", &S::INSTALLAS64BIT, false},
    {u"PROGRAMINFO", u"PROCESSREGISTRYAS64BIT:", &S::PROCESSREGISTRYAS64BIT, false},
    {u"PROGRAMINFO", u"PATCH5XFORMATFLAG:", &S::PATCH5XFORMATFLAG, true},
    {u"PROGRAMINFO", u"LONGPATHINSTALL:", &S::LONGPATHINSTALL, false},
    {u"PROGRAMINFO", u"ALLOWMULTIPLEVERSIONS:", &S::ALLOWMULTIPLEVERSIONS, false},
    {u"PROGRAMINFO", u"PROGRAMFOLDEROVERWRITE:", &S::PROGRAMFOLDEROVERWRITE, true},
    {u"PREREQUISITES", u"BYPASSADMINCHECK:", &S::BYPASSADMINCHECK, false},
    {u"PREREQUISITES", u"TREATADMINASNONADMIN:", &S::TREATADMINASNONADMIN, false},
    {u"PREREQUISITES", u"REQUIRESELEVATEDADMIN:", &S::REQUIRESELEVATEDADMIN, false},
    {u"PREREQUISITES", u"NOLIMITOS:", &S::NOLIMITOS, false},
    {u"GUI", u"SHOWABOUTBUTTON:", &S::SHOWABOUTBUTTON, false},
    {u"GUI", u"PROGRAMSCHECKVISIBLE:", &S::PROGRAMSCHECKVISIBLE, false},
    {u"GUI", u"PROGRAMSCHECKVALUE:", &S::PROGRAMSCHECKVALUE, true},
    {u"GUI", u"DESKTOPCHECKVISIBLE:", &S::DESKTOPCHECKVISIBLE, true},
    {u"GUI", u"DESKTOPCHECKVALUE:", &S::DESKTOPCHECKVALUE, true},
    {u"GUI", u"STARTMENUCHECKVISIBLE:", &S::STARTMENUCHECKVISIBLE, false},
    {u"GUI", u"STARTMENUCHECKVALUE:", &S::STARTMENUCHECKVALUE, true},
    {u"GUI", u"SHOWLINKCHANGEOPTION:", &S::SHOWLINKCHANGEOPTION, false},
    {u"GUI", u"SHOWWELCOME:", &S::SHOWWELCOME, false},
    {u"GUI", u"WELCOMEVERSION:", &S::WELCOMEVERSION, false},
    {u"GUI", u"SHOWPROGRESSBAR:", &S::SHOWPROGRESSBAR, true},
    {u"GUI", u"FORCEOLDPROGRESSBAR:", &S::FORCEOLDPROGRESSBAR, false},
    {u"GUI", u"SHOWTASKPROGRESSBAR:", &S::SHOWTASKPROGRESSBAR, true},
    {u"MISCELLANEOUS", u"AUDIOLOOP:", &S::AUDIOLOOP, false},
    {u"MISCELLANEOUS", u"AUDIOPLAY:", &S::AUDIOPLAY, false},
    {u"MISCELLANEOUS", u"FONTNONADMIN:", &S::FONTNONADMIN, false},
    {u"MISCELLANEOUS", u"NABYPASSCHECKS:", &S::NABYPASSCHECKS, false},
    {u"MISCELLANEOUS", u"KEEPLOGFILE:", &S::KEEPLOGFILE, true},
    {u"MISCELLANEOUS", u"SHOWSUCCESSFUL:", &S::SHOWSUCCESSFUL, true},
    {u"MISCELLANEOUS", u"LINKUACADMIN:", &S::LINKUACADMIN, false},
    {u"MISCELLANEOUS", u"NANOUPGRADEADMIN:", &S::NANOUPGRADEADMIN, false},
    {u"MISCELLANEOUS", u"ACCESSOFFICEFIRSTRUN:", &S::ACCESSOFFICEFIRSTRUN, true},
    {u"MISCELLANEOUS", u"ACCESSOFFICEFIRSTRUNONUPG:", &S::ACCESSOFFICEFIRSTRUNONUPG, true},
    {u"MISCELLANEOUS", u"NOWRITEKVXFILES:", &S::NOWRITEKVXFILES, false},
    {u"MISCELLANEOUS", u"FORCESHELLUPDATE:", &S::FORCESHELLUPDATE, true},
    {u"MISCELLANEOUS", u"OVERRIDEOPERATION:", &S::OVERRIDEOPERATION, false},
    {u"MISCELLANEOUS", u"PROCESSCLOSEALL:", &S::PROCESSCLOSEALL, false},
    {u"MISCELLANEOUS", u"NOVIRTUALSTOREPROCESS:", &S::NOVIRTUALSTOREPROCESS, false},
    {u"MISCELLANEOUS", u"NOSYSTEMRESTORE:", &S::NOSYSTEMRESTORE, false},
    {u"MISCELLANEOUS", u"INSTALLIU:", &S::INSTALLIU, true},
    {u"MISCELLANEOUS", u"INSTALLINTERMEDIARY:", &S::INSTALLINTERMEDIARY, false},
    {u"MISCELLANEOUS", u"ACLNOAUTORESTORE:", &S::ACLNOAUTORESTORE, false},
    {u"MISCELLANEOUS", u"ACLSHOWERROR:", &S::ACLSHOWERROR, true},
    {u"MISCELLANEOUS", u"ACLFORCE64USE:", &S::ACLFORCE64USE, false},
    {u"MISCELLANEOUS", u"PNORAND:", &S::PNORAND, false},
    {u"MISCELLANEOUS", u"ACLFORCE32USE:", &S::ACLFORCE32USE, false},
};

// Each flag is tested three ways: absent, set to the opposite of its default, and set to text with
// no number.
TEST_F(SettingsKeysTest, FlagsHaveTheirDefaultsAndFollowTheLeadingNumber) {
  for (const auto& c : kFlags) {
    // Names the key in any failure, since all keys share one loop.
    SCOPED_TRACE(text::ToUtf8(c.key));
    LoadKey(c.section, u"");
    // ASSERT leaves the whole test on an unexpected end, so no later check reads settings left
    // from an earlier key.
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.*c.field, c.by_default);
    // A default-true flag gets " 0"; a default-false flag gets " 2.5x", whose leading 2.5 is
    // nonzero and makes it true even with the trailing "x" and the blank after the colon.
    LoadKey(c.section, std::u16string(c.key) + (c.by_default ? u" 0" : u" 2.5x"));
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.*c.field, !c.by_default);
    // The key is joined directly to "yes", with no blank after the colon.
    LoadKey(c.section, std::u16string(c.key) + u"yes");
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_FALSE(context.settings.*c.field) << "a rest without a number reads as 0";
  }
}

// Same shape as FlagCase, for keys that store a 16-bit integer field.
struct NumberCase {
  const char16_t* section;
  const char16_t* key;
  int16_t S::*field;
  int16_t by_default;
};

// No default in this table is 2, so the rounding check below always moves the field away from its
// default.
const NumberCase kNumbers[] = {
    {u"PROGRAMINFO", u"UNINSTALLSUPPORT:", &S::UNINSTALLSUPPORT, 1},
    {u"PROGRAMINFO", u"UPGRADEFOLDERMODE:", &S::UPGRADEFOLDERMODE, 1},
    {u"PREREQUISITES", u"ALLOWNONADMIN:", &S::ALLOWNONADMIN, 0},
    {u"PREREQUISITES", u"ADMINBYNONADMIN:", &S::ADMINBYNONADMIN, 1},
    {u"PREREQUISITES", u"ADMINBYNONADMINBACKUP:", &S::ADMINBYNONADMINBACKUP, 3},
    {u"PREREQUISITES", u"CPUCOUNT:", &S::CPUCOUNT, 0},
    {u"PREREQUISITES", u"VIDEOBIT:", &S::VIDEOBIT, 0},
    {u"GUI", u"HIRESOLUTIONSCALE:", &S::HIRESOLUTIONSCALE, 1},
    {u"GUI", u"DISPLAYVERSION:", &S::DISPLAYVERSION, 1},
    {u"MISCELLANEOUS", u"LINKUACMETHOD:", &S::LINKUACMETHOD, 0},
    {u"MISCELLANEOUS", u"AUTOKEEPEXTRAFILES:", &S::AUTOKEEPEXTRAFILES, 0},
    {u"MISCELLANEOUS", u"ALLOWINSTALLFILEMOVES:", &S::ALLOWINSTALLFILEMOVES, 30},
    {u"MISCELLANEOUS", u"REBOOT:", &S::REBOOT, 0},
    {u"MISCELLANEOUS", u"PROCESSCLOSEMODE:", &S::PROCESSCLOSEMODE, 1},
    {u"MISCELLANEOUS", u"UNINSTALLSHELLREFRESH:", &S::UNINSTALLSHELLREFRESH, 0},
};

// Each key is loaded empty to check its default, then with " 2.5".
TEST_F(SettingsKeysTest, NumbersHaveTheirDefaultsAndRoundHalvesToEven) {
  for (const auto& c : kNumbers) {
    SCOPED_TRACE(text::ToUtf8(c.key));
    LoadKey(c.section, u"");
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.*c.field, c.by_default);
    // 2.5 rounds half to even and gives 2, not 3.
    LoadKey(c.section, std::u16string(c.key) + u" 2.5");
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.*c.field, 2);
  }
}

// Same shape as FlagCase, for keys that store a text field with a default string.
struct TextCase {
  const char16_t* section;
  const char16_t* key;
  Text S::*field;
  const char16_t* by_default;
};

// Most defaults are empty; the four PROVIDEDURL keys default to fixed addresses.
const TextCase kTexts[] = {
    {u"PROGRAMINFO", u"PATCHINFO:", &S::PATCHINFO, u""},
    {u"PREREQUISITES", u"NOINSTALLOS:", &S::NOINSTALLOS, u""},
    {u"PREREQUISITES", u"PROVIDEDURLMAIN:", &S::PROVIDEDURLMAIN,
     u"https://www.kvxsetup.example/reqlinks2.dat"},
    {u"PREREQUISITES", u"PROVIDEDURLACCESS:", &S::PROVIDEDURLACCESS,
     u"https://www.kvxsetup.example/reqlinks3.dat"},
    {u"PREREQUISITES", u"PROVIDEDURLWEBROOT:", &S::PROVIDEDURLWEBROOT,
     u"https://www.kvxsetup.example/"},
    {u"PREREQUISITES", u"PROVIDEDURLACCESSWEBROOT:", &S::PROVIDEDURLACCESSWEBROOT,
     u"https://www.kvxsetup.example/"},
    {u"GUI", u"USELANGUAGE:", &S::USELANGUAGE, u""},
    {u"GUI", u"MSGONFOLDERCHANGE:", &S::MSGONFOLDERCHANGE, u""},
    {u"GUI", u"MSGONSTARTUP:", &S::MSGONSTARTUP, u""},
    {u"GUI", u"MSGONSUCCESSEND:", &S::MSGONSUCCESSEND, u""},
    {u"MISCELLANEOUS", u"OSDIAG:", &S::OSDIAG, u""},
    {u"MISCELLANEOUS", u"OPENURLUNINSTALL:", &S::OPENURLUNINSTALL, u""},
    {u"MISCELLANEOUS", u"SETINSTALLEDPATCH:", &S::SETINSTALLEDPATCH, u""},
    {u"MISCELLANEOUS", u"SETINSTALLEDPATCHIFEXIST:", &S::SETINSTALLEDPATCHIFEXIST, u""},
    {u"MISCELLANEOUS", u"ACCESSTL:", &S::ACCESSTL, u""},
    {u"MISCELLANEOUS", u"UNINSTDIAG:", &S::UNINSTDIAG, u""},
    {u"MISCELLANEOUS", u"ARPICON:", &S::ARPICON, u""},
    {u"MISCELLANEOUS", u"UPDATECLOSEPROCESS:", &S::UPDATECLOSEPROCESS, u""},
    {u"MISCELLANEOUS", u"OPENURLINSTALL:", &S::OPENURLINSTALL, u""},
};

// Each text key is checked for its default, then loaded lower-case, indented and with extra
// blanks.
TEST_F(SettingsKeysTest, TextsKeepCaseAndTheBlankAfterTheColon) {
  for (const auto& c : kTexts) {
    SCOPED_TRACE(text::ToUtf8(c.key));
    LoadKey(c.section, u"");
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.*c.field, c.by_default);
    // "  patchinfo: Mixed Case  " is matched in spite of its case and leading blanks, and the
    // value comes out as " Mixed Case": one blank after the colon and the original case are kept,
    // and trailing blanks are dropped.
    LoadKey(c.section, u"  " + text::ToLower(c.key) + u" Mixed Case  ");
    ASSERT_EQ(BothPasses(), std::nullopt);
    EXPECT_EQ(context.settings.*c.field, u" Mixed Case");
  }
}

// These keys store their values in upper case, unlike the mixed-case text keys above.
TEST_F(SettingsKeysTest, UpperTextsAreUpperCased) {
  LoadSections(u"", Wrapped(u"PREREQUISITES", u"HD:500m\r\nRAM:1gb\r\nCPU:2g") +
                        Wrapped(u"MISCELLANEOUS", u"INSTDIAG:sysfile,x"));
  ASSERT_EQ(BothPasses(), std::nullopt);
  const auto& s = context.settings;
  EXPECT_EQ(s.HD, u"500M");
  EXPECT_EQ(s.RAM, u"1GB");
  EXPECT_EQ(s.CPU, u"2G");
  // Only CPU was given, so CPUALL stays off.
  EXPECT_FALSE(s.CPUALL);
  EXPECT_EQ(s.INSTDIAG, u"SYSFILE,X");
  // An INSTDIAG value that lists SYSFILE turns this derived flag on.
  EXPECT_TRUE(s.SysFileDiagnostics);
}

}  // namespace
}  // namespace kvx::testing
