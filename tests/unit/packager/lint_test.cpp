// kvxpack lint: broken definitions and the line and message each one gets,
// the example distribution linting clean, the exit status, and its speed.
#include "packager/lint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "definition/definition_container.h"

namespace kvx::packager {
namespace {
namespace fs = std::filesystem;

// Copies the string byte for byte with no byte-order mark added, so the linter gets exactly the
// bytes the text holds; every definition in this file is ASCII.
Bytes Utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Lines joined with CR LF, each ending in one, as the builder writes them.
std::string Definition(std::initializer_list<const char*> lines) {
  std::string text;
  // Every line, the last one included, gets its CR LF, so two joined results still form whole
  // lines and the text ends in a line break.
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// The mandatory sections with one item (lines 1 to 6), then the given lines.
std::string Minimal(std::initializer_list<const char*> more) {
  return Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<INSTALL>", "a.exe<TO>x",
                     "</INSTALL>"}) +
         Definition(more);
}

// Passes the default empty payload unless one is given, and formats each finding against the name
// KVXset.dat in the report's order, so expectations read as file:line: severity: message.
std::vector<std::string> Lint(const std::string& text, const fs::path& payload = {}) {
  std::vector<std::string> out;
  for (const auto& f : LintDefinition(Utf8(text), payload).findings)
    out.push_back(FormatFinding("KVXset.dat", f));
  return out;
}

struct BrokenCase {
  // Printed with a failing comparison to say which case broke.
  const char* what;
  std::string definition;
  std::vector<std::string> expected;  // every finding, in line order
};

TEST(LintTest, BrokenDefinitionsGetTheirLineAndMessage) {
  // The expected texts are compared word for word, including double spaces and each message's own
  // spelling of KVXset.dat, so any change of wording in the linter must be matched here; the
  // 16-bit case uses 40000, which is above 32767, the largest signed 16-bit value.
  const BrokenCase cases[] = {
      {"a missing end of <INSTALL>",
       Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<INSTALL>", "a.exe<TO><PROGRAMFOLDER>"}),
       {"KVXset.dat:4: error: Setup Error: The Setup definition file is missing the <PROGRAMINFO> "
        "and/or <INSTALL> sections.  Setup aborted."}},
      {"no NAME",
       Definition({"<PROGRAMINFO>", "VERSION:1", "</PROGRAMINFO>", "<INSTALL>", "a.exe<TO>x", "</INSTALL>"}),
       {"KVXset.dat:1: error: KVXset.dat error: You are missing the required NAME statement in "
        "the <PROGRAMINFO> section."}},
      {"no install item",
       Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<INSTALL>", "</INSTALL>"}),
       {"KVXset.dat:4: error: Setup Error: The Setup definition file is missing some of the values "
        "it needs. Setup aborted."}},
      {"two faults in one section, the second behind a condition",
       Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<PREREQUISITES>", "CPU:2000",
                   "IFCONDITION:OS-7", "ADMINBYNONADMINBACKUP:1", "/IFCONDITION", "</PREREQUISITES>",
                   "<INSTALL>", "a.exe<TO>x", "</INSTALL>"}),
       {"KVXset.dat:5: error: CPU: setting must specify M or G (for megahertz or gigahertz) after number",
        "KVXset.dat:7: error: KVXSet.dat error: The ADMINBYNONADMINBACKUP setting can only be a 0, "
        "2, or 3. See help for further info."}},
      {"a number beyond 16 bits",
       Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<PREREQUISITES>", "CPUCOUNT:40000",
                   "</PREREQUISITES>", "<INSTALL>", "a.exe<TO>x", "</INSTALL>"}),
       {"KVXset.dat:5: error: Setup Error: The Setup definition file is missing some of the values "
        "it needs. Setup aborted."}},
      {"an unclosed task block",
       Minimal({"<MISCELLANEOUS>", "TASKSCHEDULERITEM:t", "</MISCELLANEOUS>"}),
       {"KVXset.dat:8: error: KVXSET.DAT ERROR: You are missing a closing /TASKSCHEDULERITEM line "
        "in the <MISCELLANEOUS> section."}},
      {"a rights change without <TYPE>",
       Minimal({"<MISCELLANEOUS>", "MODIFYRIGHTS:bob", "</MISCELLANEOUS>"}),
       {"KVXset.dat:8: error: KVXset.dat ERROR: You are missing a <TYPE> setting in a MODIFYRIGHTS "
        "statement."}},
      {"a wildcard into the system folder",
       Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<INSTALL>", "a.exe<TO>x",
                   "*.*<TO><SYSTEMFOLDER>", "</INSTALL>"}),
       {"KVXset.dat:6: error: KVXset.dat error: You cannot use multi-file copy lines (i.e. *.*) "
        "with files going into the System folder.  You must list any System files one by one."}},
      {"a wildcard KEEP line",
       Minimal({"<UNINSTALLFILES>", "KEEP:*.txt", "</UNINSTALLFILES>"}),
       {"KVXset.dat:8: error: KVXset.dat error: You either specified too many KEEP: statements or "
        "tried to use a *.something wildcard on a KEEP: item in <UNINSTALLFILES>. You are limited "
        "to 10 files to not be uninstalled and you cannot use wildcards on any such statements."}},
      {"a 21st FILE: check in one prerequisite",
       [] {
         std::string d = Minimal({"<PREREQUISITES>", "CUSTOMPREREQUISITE:p"});
         for (int i = 0; i < 21; ++i) d += "FILE:f\r\n";
         return d + Definition({"/CUSTOMPREREQUISITE", "</PREREQUISITES>"});
       }(),
       {"KVXset.dat:29: error: Setup Error: The Setup definition file is missing some of the values "
        "it needs. Setup aborted."}},
      {"a set-value statement without <TO> (the engine goes on)",
       Minimal({"<REGISTRY>", "SETKEYVALUE:HKEY_CURRENT_USER\\K<VALUE>v", "</REGISTRY>"}),
       {"KVXset.dat:8: warning: Install Error: One of the registry statements does not have a "
        "<VALUE> statement or does not have a <TO> statement. Both of these are required. If you "
        "want to set the value data of a value to nothing, then leave the text after the <TO> "
        "statement blank. Installation will now continue."}},
      {"unknown and misplaced keys, a key twice, values the engine reads differently",
       Definition({"<PROGRAMINFO>", "NAME:A", "NAM:B", "REBOOT:1", "TYPE: PATCH", "UPGRADEFOLDERMODE:7",
                   "</PROGRAMINFO>", "<GUI>", "SHOWWELCOME:yes", "SHOWWELCOME:1", "</GUI>", "<INSTALL>",
                   "a.exe<TO>x", "</INSTALL>"}),
       {"KVXset.dat:3: warning: unknown key NAM: in <PROGRAMINFO>; did you mean NAME:?",
        "KVXset.dat:4: warning: unknown key REBOOT: in <PROGRAMINFO>; it belongs in <MISCELLANEOUS>",
        "KVXset.dat:5: warning: TYPE: \" PATCH\" is not PATCH, APPLICATION, APPWITHUPGRADE or "
        "UPGRADEONLY (written right after the colon); the type stays as it was",
        "KVXset.dat:6: warning: UPGRADEFOLDERMODE: must be 1, 2 or 3; the engine uses 1",
        "KVXset.dat:9: warning: SHOWWELCOME: \"yes\" is not a number; the engine reads 0 (off)",
        "KVXset.dat:10: warning: SHOWWELCOME: is given twice in <GUI> (also on line 9); the last "
        "one counts"}},
      {"keys in different condition branches are not given twice",
       Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<GUI>", "IFCONDITION:OS-7",
                   "SHOWWELCOME:1", "/IFCONDITION", "IFCONDITION:OS-10", "SHOWWELCOME:0", "/IFCONDITION",
                   "</GUI>", "<INSTALL>", "a.exe<TO>x", "</INSTALL>"}),
       {}},
      {"an unknown section, a marker twice, a section never closed",
       Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<LINK>", "<INSTALL>", "a.exe<TO>x",
                   "</INSTALL>", "<RUNPROGRAMS>", "<DISCLAIMER>", "see </INSTALL>", "</DISCLAIMER>"}),
       {"KVXset.dat:4: warning: unknown section <LINK>; did you mean <LINKS>?",
        "KVXset.dat:7: warning: </INSTALL> appears again on line 10; the engine takes the last one",
        "KVXset.dat:8: warning: <RUNPROGRAMS> has no </RUNPROGRAMS> after it; the engine reads "
        "none of its lines"}},
      {"placeholders that do not exist",
       Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<INSTALL>", "a.exe<TO><PROGRAMFOLDR>",
                   "b.exe<TO><WINDOWSFOLDR>\\b.exe", "c.exe<TO><&H99>", "</INSTALL>"}),
       {"KVXset.dat:5: warning: unknown placeholder <PROGRAMFOLDR>; did you mean <PROGRAMFOLDER>?",
        "KVXset.dat:6: warning: unknown placeholder <WINDOWSFOLDR>; did you mean <WINDOWSFOLDER>?",
        "KVXset.dat:7: warning: a placeholder on this line names no folder on a standard Windows 10 "
        "computer; the engine puts <FOLDERNOTFOUND> in its place"}},
  };
  // The whole list is compared, so an extra, missing or reordered finding fails the case, and the
  // case's description is printed with the difference.
  for (const auto& c : cases) EXPECT_EQ(Lint(c.definition), c.expected) << c.what;
}

// Lines an operating-system condition leaves out still count as file lines.
TEST(LintTest, LinesAreCountedInTheFileAsWritten) {
  const std::string text = Definition({"<PROGRAMINFO>", "NAME:A", "IFCONDITION:OS-ALL64BIT",
                                       "</PROGRAMINFO>", "/IFCONDITION", "<PREREQUISITES>",
                                       "HD:500", "</PREREQUISITES>", "<INSTALL>", "a.exe<TO>x",
                                       "</INSTALL>"});
  const auto expected = std::vector<std::string>{
      "KVXset.dat:7: error: HD: setting must specify B,K,M, or G (for bytes, kilobytes, "
      "megabytes, gigabytes) after number"};
  EXPECT_EQ(Lint(text), expected);
  // The same definition in its container, as UTF-16: the same finding.
  std::u16string wide = u"\uFEFF";
  // Widening each char to char16_t is a correct UTF-16 conversion only because the text is all
  // ASCII; the leading U+FEFF is the byte-order mark.
  for (char c : text) wide.push_back(static_cast<char16_t>(c));
  Bytes utf16;
  // The low byte goes first, so the units are stored little-endian and the mark becomes the bytes
  // FF FE.
  for (char16_t c : wide) {
    utf16.push_back(static_cast<uint8_t>(c));
    utf16.push_back(static_cast<uint8_t>(c >> 8));
  }
  std::vector<std::string> out;
  // The container bytes go in with no payload, and the finding must match the plain-text one
  // exactly, line number included.
  for (const auto& f : LintDefinition(definition::EncodeDefinitionContainer(utf16)).findings)
    out.push_back(FormatFinding("KVXset.dat", f));
  EXPECT_EQ(out, expected);
}

// The three definitions step up one level each: no findings gives 0, the unknown key NAMEE: alone
// gives 1, and a definition that also lacks <INSTALL> gives 2 even though it still carries that
// warning.
TEST(LintTest, ExitStatusFollowsTheWorstFinding) {
  const std::string clean = Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<INSTALL>",
                                        "a.exe<TO><PROGRAMFOLDER>", "</INSTALL>"});
  EXPECT_EQ(LintDefinition(Utf8(clean)).ExitStatus(), 0);
  const std::string warned = Definition({"<PROGRAMINFO>", "NAME:A", "NAMEE:B", "</PROGRAMINFO>",
                                         "<INSTALL>", "a.exe<TO><PROGRAMFOLDER>", "</INSTALL>"});
  EXPECT_EQ(LintDefinition(Utf8(warned)).ExitStatus(), 1);
  const std::string broken = Definition({"<PROGRAMINFO>", "NAME:A", "NAMEE:B", "</PROGRAMINFO>"});
  EXPECT_EQ(LintDefinition(Utf8(broken)).ExitStatus(), 2);
}

class LintPayloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps parallel test processes apart, and removing the
    // folder first clears one left behind by an earlier run with the same id.
    payload = fs::temp_directory_path() / ("kvx-lint-" + std::to_string(getpid()));
    fs::remove_all(payload);
    // Each test works on a fresh copy, so the files it creates or deletes never touch the example
    // payload itself.
    fs::copy(fs::path(KVX_EXAMPLES_DIR) / "payload", payload, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(payload); }
  Bytes Example() const {
    // The definition is read straight from the examples folder; only the payload is copied.
    std::ifstream in(fs::path(KVX_EXAMPLES_DIR) / "demo" / "KVXset.dat", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path payload;
};

// The Windows build makes the two programs; empty stand-ins are enough here.
TEST_F(LintPayloadTest, TheExampleLintsCleanWithItsPayload) {
  // The temporary stream creates the file, writes one zero byte and closes it at the end of the
  // statement.
  std::ofstream(payload / "hello.exe").put('\0');
  // The name is upper case here while the definition names kvxexample.dll, as the next test's
  // expected message shows, so this test also pins down case-insensitive matching.
  std::ofstream(payload / "KVXEXAMPLE.DLL").put('\0');  // Windows finds names in any case
  const auto report = LintDefinition(Example(), payload);
  // Each finding becomes its own failure carrying its formatted line, so a regression points at
  // the exact line of the example.
  for (const auto& f : report.findings) ADD_FAILURE() << FormatFinding("KVXset.dat", f);
  EXPECT_EQ(report.ExitStatus(), 0);
}

TEST_F(LintPayloadTest, SourcesMissingFromThePayloadAreNamed) {
  std::ofstream(payload / "hello.exe").put('\0');
  fs::remove_all(payload / "data");
  fs::create_directories(payload / "data");
  std::vector<std::string> out;
  for (const auto& f : LintDefinition(Example(), payload).findings)
    out.push_back(FormatFinding("KVXset.dat", f));
  // The temporary path is part of each message, so the expectation is built at run time from
  // payload.
  const std::vector<std::string> expected = {
      "KVXset.dat:14: warning: \"data\\*.*<RECURSIVE>\" is not in the payload folder " + payload.string(),
      "KVXset.dat:15: warning: \"kvxexample.dll\" is not in the payload folder " + payload.string()};
  EXPECT_EQ(out, expected);
}

// A vendor lints on every save: the largest definition the engine reads must
// take well under a second, even on a busy machine.
TEST(LintTest, An8000LineDefinitionLintsInUnderASecond) {
  // The lines add up to 4 here, 3500 in <GUI>, 2, 500 registry lines, 2, 3985 install lines and 1
  // closing line, 7994 in all, which the check below holds against 7990.
  std::string text = Definition({"<PROGRAMINFO>", "NAME:A", "</PROGRAMINFO>", "<GUI>"});
  for (int i = 0; i < 1750; ++i) text += "SHOWWELCOME:1\r\nDESKTOPCHECKVALUE:0\r\n";
  text += Definition({"</GUI>", "<REGISTRY>"});
  for (int i = 0; i < 500; ++i) text += "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\A<VALUE>v<TO><PROGRAMFOLDER>\r\n";
  text += Definition({"</REGISTRY>", "<INSTALL>"});
  for (int i = 0; i < 3985; ++i) text += "file" + std::to_string(i) + ".txt<TO><PROGRAMFOLDER>\\<&H1A>\r\n";
  text += Definition({"</INSTALL>"});
  ASSERT_GE(std::count(text.begin(), text.end(), '\n'), 7990);
  // steady_clock does not jump with changes to the system clock, so only the lint call itself is
  // timed.
  const auto start = std::chrono::steady_clock::now();
  const auto report = LintDefinition(Utf8(text));
  const auto took = std::chrono::steady_clock::now() - start;
  // The repeated keys in <GUI> produce warnings, so the status is 1, not 0; an error would raise
  // it to 2 and fail this check.
  EXPECT_EQ(report.ExitStatus(), 1) << "the repeated GUI keys are warned about";
  EXPECT_LT(took, std::chrono::seconds(1));
}

}  // namespace
}  // namespace kvx::packager
