/*
 * Tests the writing of the uninstall data file. They cover choosing the first free file name, a
 * full record set against a golden fixture, writing a long file in pieces, header padding, which
 * optional lines follow the run's settings, kept-file matching and its speed, failure on write,
 * and the seeding of records from the definition. UninstallDataLines builds the file's lines from
 * the context, and WriteUninstallData writes them to records.UninstallDataPath. FillRichRecords
 * gives the fixture a context in which every list is non-empty.
 */
#include "install/uninstall_data.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "install/uninstaller_commands.h"
#include "tests/unit/install/uninstall_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;
namespace fa = platform::file_attribute;

// Found from this source file's own path, so the tests must run where that path still reaches the
// fixtures folder.
const std::filesystem::path kFixtures =
    std::filesystem::path(__FILE__).parent_path() / "../../fixtures/uninstall";

std::vector<Text> ReadGolden(const char* name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  std::vector<Text> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(text::FromUtf8(line));
  return lines;
}

class UninstallDataTest : public UninstallFixture {
 protected:
  // Every record list and optional line filled.
  void FillRichRecords() {
    auto& s = context.settings;
    s.INSTALLAS64BIT = true;
    s.USELANGUAGE = u"english";
    s.SETINSTALLEDPATCH = u"Tool Fix 1";
    s.UNINSTDIAG = u"1";
    s.AUTOKEEPEXTRAFILES = 1;
    s.OPENPROGRAM = In(u"tool.exe");
    s.REQUIRESELEVATEDADMIN = true;
    s.NOVIRTUALSTOREPROCESS = true;
    s.OPENURLUNINSTALL = u"https://tool.example/bye";
    context.language_name = u"ENGLISH";
    context.language.series = 1000;
    auto& r = context.records;
    r.UninstallDataPath = In(u"KVXun.dat");
    r.WizardCreatedProgramFolder = true;
    // Numbers for the backup sets, each record set as three values, that appear in the golden
    // file.
    r.OverwriteBackups = {2, 0, 5};
    r.SystemBackups = {1, 0, 1};
    r.OfficeFirstRunAdded = u"14.0,16.0,";
    r.InstalledFiles = {In(u"tool.exe"), In(u"tool.dll<32BIT><YESREG>"), In(u"notes.txt")};
    // With blanks and a different case, this still matches notes.txt in InstalledFiles and
    // NOTES.txt in UninstallFiles, which produces the two warnings checked at the end of the
    // golden test.
    r.KeepList = {u" c:\\program files\\TOOL 2.0\\notes.TXT "};
    r.UninstallFiles = {In(u"*.log"), u"C:\\Users\\Public\\Desktop\\Tool.lnk", In(u"NOTES.txt")};
    r.CreatedFolders = {kProgramFolder, In(u"data")};
    r.ParentFolders = {u"C:\\Program Files\\Tools"};
    r.OldVersionRegistryLines = {u"DELETEKEY:HKEY_CURRENT_USER\\Software\\Tool\\Old"};
    r.UninstallRegistryLines = {u"DELETEVALUE:HKEY_LOCAL_MACHINE\\Software\\Tool<VALUE>Path"};
    r.UninstallRunLines = {In(u"cleanup.exe /quiet")};
    r.UninstallTasks = {
        {u"UNINSTALLDELETE", u"NADoWhere:ADMIN\r\nTaskName:Daily\r\nTaskFolder:Tool"}};
    auto& b = context.blocks;
    b.rights_changes = {{u"PC\\ann", false, u"SeServiceLogonRight"},
                        {u"", true, u"SeBatchLogonRight"},
                        {u"PC\\bob", true, u"SeBatchLogonRight"}};
    b.tasks = {{u"UninstallRun", u"\r\nTaskName:Clean\r\nTaskRun:" + In(u"clean.exe")},
               {u"CREATE", u"\r\nTaskName:Daily"}};
    b.acl_items.resize(3);
    // The comma operator sets both fields in one statement. The "when" words are in mixed case so
    // the golden file shows how they are matched.
    b.acl_items[0].when = u"RESTORE", b.acl_items[0].custom_line = u"restore first";
    b.acl_items[1].when = u"Uninstall", b.acl_items[1].custom_line = u"on uninstall";
    b.acl_items[2].when = u"restore", b.acl_items[2].custom_line = u"restore last";
  }

  std::vector<Text> Lines() { return install::UninstallDataLines(context); }
};

// Each case writes KVXun.dat and then KVXun1.dat to KVXun{existing-1}.dat, and expects the first
// free name. Files from earlier cases stay, and the later cases only add to them. With 1000
// existing files, every name up to KVXun999.dat is taken, yet KVXun999.dat is still chosen, so the
// search never goes past 999. The number is "0" for the unnumbered name.
TEST_F(UninstallDataTest, FirstFreeNameIsChosen) {
  struct Case {
    int existing;
    const char16_t* name;
    const char16_t* number;
  } cases[] = {{0, u"KVXun.dat", u"0"},
               {1, u"KVXun1.dat", u"1"},
               {3, u"KVXun3.dat", u"3"},
               {1000, u"KVXun999.dat", u"999"}};
  for (const auto& c : cases) {
    for (int n = 0; n < c.existing; ++n) {
      sim.files.WriteFile(In(n == 0 ? Text(u"KVXun.dat") : u"KVXun" + text::FromInt(n) + u".dat"),
                          "x");
    }
    install::ChooseUninstallDataFile(context);
    EXPECT_EQ(context.records.UninstallDataPath, In(c.name)) << c.existing;
    EXPECT_EQ(context.records.UninstallDataNumber, c.number);
    // Choosing a name must not leave a file handle open.
    EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
  }
}

TEST_F(UninstallDataTest, RichRecordSetMatchesTheGoldenFile) {
  FillRichRecords();
  OpenLog();
  ASSERT_TRUE(install::WriteUninstallData(context));
  const Text path = In(u"KVXun.dat");
  const auto bytes = sim.files.ReadFile(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);  // the default encoding's mark
  EXPECT_EQ(bytes[1], 0xFE);
  const Text all = ReadText(path);
  EXPECT_TRUE(text::EndsWith(all, u"*****\r\n"));
  const auto written = SplitCrLf(all);
  const auto golden = ReadGolden("rich_KVXun.dat");
  ASSERT_FALSE(golden.empty());
  // Runs to the longer of the two lists, so an extra or missing line shows as "<missing>" with its
  // 1-based line number instead of stopping the comparison.
  for (size_t i = 0; i < std::max(written.size(), golden.size()); ++i) {
    EXPECT_EQ(text::ToUtf8(i < written.size() ? written[i] : u"<missing>"),
              text::ToUtf8(i < golden.size() ? golden[i] : u"<missing>"))
        << "line " << i + 1;
  }
  // The written data file is both hidden and read-only.
  EXPECT_EQ(sim.files.AttributesOf(path) & (fa::kHidden | fa::kReadOnly),
            fa::kHidden | fa::kReadOnly);
  // The kept file was named twice, once by the install and once by the definition.
  const Text log = ReadText(context.log.path());
  const Text warning =
      u" - WARNING: The following file was specified by the creator of this installer to NOT be "
      u"uninstalled and will not be added to be uninstalled: ";
  EXPECT_TRUE(text::Contains(log, warning + In(u"notes.txt") + u"\r\n"));
  EXPECT_TRUE(text::Contains(log, warning + In(u"NOTES.txt") + u"\r\n"));
}

// A long file is written in pieces as it is built; the pieces join without a
// seam into the same text as the list of lines.
TEST_F(UninstallDataTest, LongFileIsWrittenWholeInPieces) {
  FillRichRecords();
  // 3000 more listed files push the file past 100000 characters, enough to make it be written in
  // several pieces.
  for (int i = 0; i < 3000; ++i) {
    context.records.InstalledFiles.push_back(In(u"data\\file" + text::FromInt(i) + u".bin"));
  }
  OpenLog();
  ASSERT_TRUE(install::WriteUninstallData(context));
  const Text all = ReadText(In(u"KVXun.dat"));
  EXPECT_GT(all.size(), 100000u);
  Text expected;
  for (const Text& line : Lines()) expected += line + u"\r\n";
  // EXPECT_TRUE keeps a failure from printing two texts of over 100000 characters; only the sizes
  // are shown.
  EXPECT_TRUE(all == expected) << all.size() << " characters written, " << expected.size()
                               << " expected";
  EXPECT_TRUE(text::Contains(all, u"\\data\\file2999.bin\r\n"));
}

// The third line, "*For Tool 2.0" (13 characters), gets 50 blanks and a closing star to make 64. A
// 70-character name is not cut: the line grows to 81 characters, with one blank before the star.
// The closing line carries the long name in full.
TEST_F(UninstallDataTest, HeaderNameLineIsPaddedToSixtyFourCharacters) {
  auto lines = Lines();
  EXPECT_EQ(lines[2], u"*For Tool 2.0" + Text(50, u' ') + u"*");
  EXPECT_EQ(lines[2].size(), 64u);
  context.settings.NAME = Text(70, u'N');
  lines = Lines();
  EXPECT_EQ(lines[2], u"*For " + Text(70, u'N') + u" 2.0 *");
  EXPECT_EQ(lines.back(),
            u"*****END OF UNINSTALL DEFINITION FILE FOR " + Text(70, u'N') + u" 2.0*****");
}

// Each case builds its own EngineContext on a new SimWindows and copies in the fixture's folders,
// settings, system, account and records. One case's setup therefore never reaches the next, and
// the blocks start empty.
TEST_F(UninstallDataTest, ConditionalLinesFollowTheRun) {
  struct Case {
    const char* name;
    std::function<void(EngineContext&)> setup;
    std::vector<const char16_t*> present, absent;
  } cases[] = {
      {"plain install",
       [](EngineContext&) {},
       {u"REMPROGFOLDER:0", u"ADMINREQ:1", u"64BITMODE:0", u"MANUALUNINSTALLSUPPORT:YES",
        u"REQUIRESELEVATEDADMIN:0", u"USEDINSTALLMODE:100", u"INSTALLED_UNDER_USER:ann"},
       {u"OLDREMOVEDSAMEFOLDER:1", u"<RUNPROGRAMS>", u"<REMOVEPROGRAMFOLDERS>",
        u"--SETUPCREATEDFOLDERSFLAG--", u"AUTOKEEPEXTRAFILES:1"}},
      {"patch into the program's own folder",
       [](EngineContext& c) {
         // The old folder differs from the program folder only in case, yet the lines show the
         // program folder removed and the old one taken out of the same folder.
         c.settings.RunTimeType = u"Patch";
         c.settings.OldFolder = u"c:\\program files\\tool 2.0";
       },
       {u"REMPROGFOLDER:1", u"OLDREMOVEDSAMEFOLDER:1"},
       {}},
      {"patch install",
       [](EngineContext& c) {
         // A patch names the base program's data file it was added to, and keeps its install log
         // in the program folder, but it lists no uninstaller file.
         c.settings.RunTimeType = c.settings.DeclaredType = u"Patch";
         c.records.PatchedProgramDataPath = u"C:\\Program Files\\Base\\KVXun.dat";
         c.log.keep_log = true;
       },
       {u"TYPE:Patch", u"ADDEDAUTORUNUNINSTALLTO:C:\\Program Files\\Base\\KVXun.dat",
        u"C:\\Program Files\\Tool 2.0\\KVXLastInstallLog-Patch.txt"},
       {u"C:\\Program Files\\Tool 2.0\\Uninstall-Tool.exe"}},
      {"current user, administrator treated as standard user",
       [](EngineContext& c) {
         // In contrast to the plain current-user case below, which gives ADMINREQ:0, this case
         // still requires the administrator.
         c.account.InstallScope = 2;
         c.account.AdminTreatedAsNonAdmin = true;
         c.folders.PerUserBaseFolder = u"C:\\PROGRAM FILES (X86)";
       },
       {u"ADMINREQ:1"},
       {}},
      {"current user", [](EngineContext& c) { c.account.InstallScope = 2; }, {u"ADMINREQ:0"}, {}},
      {"64-bit registry statements",
       [](EngineContext& c) {
         // Only with both flags does the file record 64BITMODE:1. INSTALLAS64BIT on 32-bit
         // Windows, in the next case, still records 0.
         c.settings.INSTALLAS64BIT = c.settings.PROCESSREGISTRYAS64BIT = true;
       },
       {u"64BITMODE:1"},
       {}},
      {"64-bit install on 32-bit Windows",
       [](EngineContext& c) {
         c.settings.INSTALLAS64BIT = true;
         c.system.Is64BitWindows = false;
       },
       {u"64BITMODE:0"},
       {}},
      {"forced language",
       [](EngineContext& c) {
         c.settings.USELANGUAGE = u"German";
         c.language_name = u"GERMAN";
       },
       {u"LANGUAGENAME:GERMAN", u"LANGUAGEFORCE:GERMAN"},
       {}},
      {"automatic language",
       [](EngineContext& c) { c.settings.USELANGUAGE = u"AUTO"; },
       {},
       {u"LANGUAGEFORCE:AUTO"}},
      {"no uninstaller",
       [](EngineContext& c) {
         c.settings.UNINSTALLERNAME.clear();
         c.records.UninstallerPath.clear();
       },
       {u"MANUALUNINSTALLSUPPORT:NO"},
       {u"CORRESPONDING_UNINSTALLER_FILENAME:Uninstall-Tool.exe"}},
      {"backup sets",
       [](EngineContext& c) {
         // A set with backups left is recorded by number. The system set, with 0 as its last
         // value, gets no line at all.
         c.records.OverwriteBackups = {4, 0, 2};
         c.records.SystemBackups = {3, 0, 0};  // its only backup was put back
       },
       {u"OVFOLDERNUM:4"}, {u"SFBFOLDERNUM:3"}},
      {"tasks before Windows 6",
       [](EngineContext& c) {
         // Task items are left out of the file before Windows 6.
         c.system.OsMajor = 5;
         c.blocks.tasks = {{u"UNINSTALLRUN", u"\r\nTaskName:X"}};
       },
       {},
       {u"TASKSCHEDULERITEM:UNINSTALLRUN"}},
  };
  for (const auto& c : cases) {
    sim::SimWindows windows;
    EngineContext run(windows.platform());
    run.folders = context.folders;
    run.settings = context.settings;
    run.system = context.system;
    run.account = context.account;
    run.records = context.records;
    c.setup(run);
    const auto lines = install::UninstallDataLines(run);
    for (const char16_t* line : c.present) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
          << c.name << ": " << text::ToUtf8(line);
    }
    for (const char16_t* line : c.absent) {
      EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end())
          << c.name << ": " << text::ToUtf8(line);
    }
  }
}

// A listed path matches whatever its case and any blanks or tabs around it, but only as a whole
// path, so a longer name does not match. An empty list keeps nothing.
TEST_F(UninstallDataTest, KeptFilesMatchIgnoringCaseAndBlanks) {
  context.records.KeepList = {u"  C:\\Data\\Keep.INI "};
  EXPECT_TRUE(install::IsKeptFile(context, u"c:\\data\\keep.ini"));
  EXPECT_TRUE(install::IsKeptFile(context, u" C:\\DATA\\KEEP.ini\t"));
  EXPECT_FALSE(install::IsKeptFile(context, u"C:\\Data\\Keep.ini.bak"));
  context.records.KeepList.clear();
  EXPECT_FALSE(install::IsKeptFile(context, u"C:\\Data\\Keep.ini"));
}

// A definition may keep thousands of files out of a data file that lists
// thousands: checking each listed file against the whole list would take
// minutes at this size, a hashed lookup takes milliseconds.
TEST_F(UninstallDataTest, LongKeepListsCostLinearTime) {
  // There are 20000 kept paths and 20000 listed files, and only one kept path matches, in upper
  // case, file100007.dat. That file is dropped while its neighbour is listed once, all within the
  // 3-second limit.
  constexpr int kCount = 20000;
  auto& r = context.records;
  for (int i = 0; i < kCount; ++i) {
    const Text number = text::FromInt(100000 + i);
    r.KeepList.push_back(In(u"kept" + number + u".dat"));
    r.InstalledFiles.push_back(In(u"file" + number + u".dat"));
  }
  r.KeepList.push_back(In(u"FILE100007.DAT"));
  const auto start = std::chrono::steady_clock::now();
  const auto lines = Lines();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took.count(), 3.0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), In(u"file100006.dat")), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), In(u"file100007.dat")), 0);
}

// The caller decides what a missing data file means; nothing is shown here.
TEST_F(UninstallDataTest, FailedWriteIsReportedToTheCaller) {
  // The run is very silent and the folder is missing. The write returns false, shows nothing, and
  // leaves no file handle open.
  context.settings.RunMode = RunMode::kVerySilent;
  context.records.UninstallDataPath = u"C:\\Missing\\KVXun.dat";
  EXPECT_FALSE(install::WriteUninstallData(context));
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_EQ(sim.files.OpenHandleCount(), 0u);
}

TEST_F(UninstallDataTest, DefinitionListsComeBeforeWhatPhasesAdded) {
  // The line added beforehand by a phase ends up after the definition's own line once the records
  // are seeded.
  context.records.UninstallRegistryLines = {u"font line"};
  context.items.uninstall_registry = {u"definition line"};
  context.items.kept_files = {u"keep"};
  install::SeedUninstallRecords(context);
  EXPECT_EQ(context.records.UninstallRegistryLines,
            (std::vector<Text>{u"definition line", u"font line"}));
  EXPECT_EQ(context.records.KeepList, std::vector<Text>{u"keep"});
}

}  // namespace
}  // namespace kvx::testing
