/*
 * Table-driven tests of SplitCommand, which breaks a command line into its folder, file name,
 * program path and arguments, and reports whether the program was quoted. Each SplitCase holds a
 * command and the pieces expected from it. One parameterized test compares every piece, so each
 * row is a complete specification of one input. The rows cover quoted programs, unquoted programs
 * with blanks where the end of the program has to be found from the text, network paths, argument
 * paths, stray or unclosed quotes, and the empty command.
 */
#include "install/split_command.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace kvx::install {
namespace {

using text::Text;

// The expected results for one command: the folder without a trailing backslash, the file name,
// the folder and file name joined, the argument text, and the quoted flag. name labels the row and
// is used as the test name.
struct SplitCase {
  const char* name;
  Text command;
  Text folder, file_name, program_path, arguments;
  bool quoted;
};

// Lets gtest print a failing row by its name instead of by its raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitCommandTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandTest, SplitsIntoPieces) {
  const SplitCase& c = GetParam();
  const SplitCommandResult r = SplitCommand(c.command);
  // Each piece is compared as UTF-8 so that a mismatch prints as readable text.
  EXPECT_EQ(text::ToUtf8(r.folder), text::ToUtf8(c.folder));
  EXPECT_EQ(text::ToUtf8(r.file_name), text::ToUtf8(c.file_name));
  EXPECT_EQ(text::ToUtf8(r.program_path), text::ToUtf8(c.program_path));
  EXPECT_EQ(text::ToUtf8(r.arguments), text::ToUtf8(c.arguments));
  EXPECT_EQ(r.quoted, c.quoted);
}

// The name generator uses each row's name, so names must stay unique and be valid identifier text.
// As these rows expect, an unquoted program runs to the word with a dot that ends a file name,
// even past dotted folder names like "1.5" or "v1.2 beta". Without any dot, the whole command is
// the program. A file in a drive's root has the folder "C:", while a leading backslash alone gives
// an empty folder. An unclosed quote makes the rest of the line the program and sets quoted. A
// stray closing quote is dropped and leaves quoted false. "-y" directly after a closing quote
// still becomes the arguments.
INSTANTIATE_TEST_SUITE_P(
    Commands, SplitCommandTest,
    ::testing::Values(
        SplitCase{"QuotedWithBlank", uR"("C:\a b\x.exe" -y)", uR"(C:\a b)", u"x.exe",
                  uR"(C:\a b\x.exe)", u"-y", true},
        SplitCase{"UnquotedBlanksAndDotInFolder",
                  uR"(C:\Program Files\Some App 1.5\app.exe C:\data\in.txt)",
                  uR"(C:\Program Files\Some App 1.5)", u"app.exe",
                  uR"(C:\Program Files\Some App 1.5\app.exe)", uR"(C:\data\in.txt)", false},
        SplitCase{"BareFileName", u"notepad.exe x", u"", u"notepad.exe", u"notepad.exe", u"x",
                  false},
        SplitCase{"UnquotedBlanksNoArguments", uR"(C:\Program Files\My App\setup.exe)",
                  uR"(C:\Program Files\My App)", u"setup.exe",
                  uR"(C:\Program Files\My App\setup.exe)", u"", false},
        SplitCase{"UnquotedBlanksSwitches", uR"(C:\Program Files\My App\setup.exe /S /D)",
                  uR"(C:\Program Files\My App)", u"setup.exe",
                  uR"(C:\Program Files\My App\setup.exe)", u"/S /D", false},
        SplitCase{"DotsAndBlanksInFolders", uR"(C:\my.tools\v1.2 beta\run.exe -q)",
                  uR"(C:\my.tools\v1.2 beta)", u"run.exe", uR"(C:\my.tools\v1.2 beta\run.exe)",
                  u"-q", false},
        SplitCase{"NetworkProgram", uR"(\\server\share\app.exe /x)", uR"(\\server\share)",
                  u"app.exe", uR"(\\server\share\app.exe)", u"/x", false},
        SplitCase{"NetworkPathArgument", uR"(C:\a\app.exe \\srv\data\f.txt)", uR"(C:\a)",
                  u"app.exe", uR"(C:\a\app.exe)", uR"(\\srv\data\f.txt)", false},
        SplitCase{"SecondDrivePaths", uR"(C:\Tools\conv.exe D:\in.txt E:\out.txt)",
                  uR"(C:\Tools)", u"conv.exe", uR"(C:\Tools\conv.exe)",
                  uR"(D:\in.txt E:\out.txt)", false},
        SplitCase{"DrivePathWithoutDot", uR"(C:\Tools\conv.exe D:\data)", uR"(C:\Tools)",
                  u"conv.exe", uR"(C:\Tools\conv.exe)", uR"(D:\data)", false},
        SplitCase{"RelativeArgumentPath", uR"(C:\Tools\conv.exe sub\dir)", uR"(C:\Tools)",
                  u"conv.exe", uR"(C:\Tools\conv.exe)", uR"(sub\dir)", false},
        SplitCase{"LaterPathEndsAtLastDottedWord", uR"(C:\a.b c.d e C:\x)", u"C:",
                  u"a.b c.d", uR"(C:\a.b c.d)", uR"(e C:\x)", false},
        SplitCase{"ShortExtensionAfterBlank", u"setup.exe a.b", u"", u"setup.exe",
                  u"setup.exe", u"a.b", false},
        SplitCase{"ExtensionAfterBlankJoinsName", u"my tool.v2 run.cfg", u"",
                  u"my tool.v2 run.cfg", u"my tool.v2 run.cfg", u"", false},
        SplitCase{"NoDotAtAll", uR"(C:\Tools\prog arg)", uR"(C:\Tools)", u"prog arg",
                  uR"(C:\Tools\prog arg)", u"", false},
        SplitCase{"OnlyQuotedPath", uR"("C:\a b\x.exe")", uR"(C:\a b)", u"x.exe",
                  uR"(C:\a b\x.exe)", u"", true},
        SplitCase{"QuotedNoBlankBeforeArguments", uR"("C:\x.exe"-y)", u"C:", u"x.exe",
                  uR"(C:\x.exe)", u"-y", true},
        SplitCase{"UnclosedQuote", uR"("C:\a b\x.exe -y)", uR"(C:\a b)", u"x.exe -y",
                  uR"(C:\a b\x.exe -y)", u"", true},
        SplitCase{"TrailingQuote", uR"(C:\Tools\x.exe")", uR"(C:\Tools)", u"x.exe",
                  uR"(C:\Tools\x.exe)", u"", false},
        SplitCase{"TrailingQuoteBeforeArguments", uR"(C:\Tools\x.exe" -y)", uR"(C:\Tools)",
                  u"x.exe", uR"(C:\Tools\x.exe)", u"-y", false},
        SplitCase{"FileNameAlsoInsideFolder", uR"(C:\data.exe.d\a.exe -x)",
                  uR"(C:\data.exe.d)", u"a.exe", uR"(C:\data.exe.d\a.exe)", u"-x", false},
        SplitCase{"RootFolderIsEmpty", uR"(\x.exe y)", u"", u"x.exe", uR"(\x.exe)", u"y",
                  false},
        SplitCase{"Empty", u"", u"", u"", u"", u"", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvx::install
