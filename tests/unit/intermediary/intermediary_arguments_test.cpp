// The intermediary program's command lines as shortcuts and tasks write them.
#include <gtest/gtest.h>

#include "intermediary/intermediary_arguments.h"

namespace kvx::testing {
namespace {

using intermediary::Request;

struct ArgumentCase {
  const char16_t* command_line;
  Request request;
  const char16_t* task_name;
  const char16_t* task_folder;
  const char16_t* fallback;
  const char16_t* data_number;
  const char16_t* program;
  const char16_t* program_arguments;
};

class IntermediaryArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(IntermediaryArgumentsTest, ReadsTheRequest) {
  const ArgumentCase& c = GetParam();
  const auto a = intermediary::ReadArguments(c.command_line);
  const std::string line = text::ToUtf8(c.command_line);
  EXPECT_EQ(a.request, c.request) << line;
  EXPECT_EQ(text::ToUtf8(a.task_name), text::ToUtf8(c.task_name)) << line;
  EXPECT_EQ(text::ToUtf8(a.task_folder), text::ToUtf8(c.task_folder)) << line;
  EXPECT_EQ(text::ToUtf8(a.fallback), text::ToUtf8(c.fallback)) << line;
  EXPECT_EQ(text::ToUtf8(a.data_number), text::ToUtf8(c.data_number)) << line;
  EXPECT_EQ(text::ToUtf8(a.program), text::ToUtf8(c.program)) << line;
  EXPECT_EQ(text::ToUtf8(a.program_arguments), text::ToUtf8(c.program_arguments)) << line;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, IntermediaryArgumentsTest,
    ::testing::Values(
        ArgumentCase{u"\"C:\\Program Files\\App\\KVXIntermediary.exe\" /R:App Tool,\\My App "
                     u"/A:C:\\Program Files\\App\\App.exe -x \"a b\"",
                     Request::kRunTask, u"App Tool", u"\\My App",
                     u"C:\\Program Files\\App\\App.exe -x \"a b\"", u"", u"", u""},
        // A comma in the link's name stays in the task name.
        ArgumentCase{u"KVXIntermediary.exe /r:Tools, extras,\\App /a:C:\\App\\App.exe",
                     Request::kRunTask, u"Tools, extras", u"\\App", u"C:\\App\\App.exe", u"",
                     u"", u""},
        ArgumentCase{u"\"C:\\App\\KVXIntermediary.exe\" /U:Uninstall App,\\App /Z:3",
                     Request::kRunUninstallTask, u"Uninstall App", u"\\App", u"", u"3", u"", u""},
        ArgumentCase{u"\"C:\\App\\KVXIntermediary.exe\" /R:Root task", Request::kRunTask,
                     u"Root task", u"\\", u"", u"", u"", u""},
        ArgumentCase{u"\"C:\\App\\KVXIntermediary.exe\"  /FTS:\"C:\\Program Files\\App\\App.exe\" "
                     u"-open \"a b.txt\"",
                     Request::kStartProgram, u"", u"", u"", u"", u"C:\\Program Files\\App\\App.exe",
                     u"-open \"a b.txt\""},
        ArgumentCase{u"C:\\App\\KVXIntermediary.exe /fts:\"C:\\App\\App.exe\"",
                     Request::kStartProgram, u"", u"", u"", u"", u"C:\\App\\App.exe", u""},
        // Unquoted, the program ends where its file name does.
        ArgumentCase{u"KVXIntermediary.exe /FTS:C:\\Program Files\\App\\App.exe -x",
                     Request::kStartProgram, u"", u"", u"", u"", u"C:\\Program Files\\App\\App.exe",
                     u"-x"},
        // What it does not know, or a request without its name, asks for nothing.
        ArgumentCase{u"\"C:\\App\\KVXIntermediary.exe\"", Request::kNone, u"", u"", u"", u"",
                     u"", u""},
        ArgumentCase{u"\"C:\\App\\KVXIntermediary.exe\" /X:App", Request::kNone, u"", u"", u"",
                     u"", u"", u""},
        ArgumentCase{u"\"C:\\App\\KVXIntermediary.exe\" /R: /A:C:\\App\\App.exe", Request::kNone,
                     u"", u"", u"", u"", u"", u""},
        ArgumentCase{u"\"C:\\App\\KVXIntermediary.exe\" /FTS:\"\"", Request::kNone, u"", u"",
                     u"", u"", u"", u""}));

}  // namespace
}  // namespace kvx::testing
