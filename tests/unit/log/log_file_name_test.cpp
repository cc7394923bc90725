#include "log/install_log.h"

#include <gtest/gtest.h>

namespace kvx::log {
namespace {

struct NameCase {
  const char16_t* program;
  const char16_t* file;
};

class LogFileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(LogFileNameTest, RemovesReservedCharacters) {
  EXPECT_EQ(LogFileName(GetParam().program), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LogFileNameTest,
    testing::Values(NameCase{u"Acme Writer", u"Install Log-AcmeWriter.txt"},
                    NameCase{u"Tool v2.5 (beta)!", u"Install Log-Toolv25beta.txt"},
                    NameCase{u"a<b>c{d}e[f]g", u"Install Log-abcdefg.txt"},
                    NameCase{u"x@y#z$w%v^u&t*s;r:q,p?o/n\\m'l+k~j`i\"h",
                             u"Install Log-xyzwvutsrqponmlkjih.txt"},
                    NameCase{u"Ünïcødé-Näme_1", u"Install Log-Ünïcødé-Näme_1.txt"},
                    NameCase{u" .<>}{[]()!@#$%^&*;:,?/\\'+~`\"", u"Install Log-.txt"},
                    NameCase{u"", u"Install Log-.txt"}));

}  // namespace
}  // namespace kvx::log
