#include <gtest/gtest.h>

#include "log/install_log.h"
#include "tests/unit/log/log_fixture.h"

namespace kvx::log {
namespace {

using namespace testing_support;

// UTF-16LE bytes of ASCII text.
std::vector<uint8_t> Utf16(std::string_view ascii) {
  std::vector<uint8_t> bytes;
  for (char c : ascii) bytes.insert(bytes.end(), {static_cast<uint8_t>(c), 0});
  return bytes;
}

TEST_F(LogFixture, ReturnErrorFileHoldsFourLinesInUtf16WithMark) {
  context.language_name = u"Deutsch";
  fs().WriteFile(In(kTemp, kReturnErrorFileName), "an older, longer file from another run");
  WriteReturnErrorFile(context, u"Not enough disk space.", u"Setup needs 20M on C:");
  std::vector<uint8_t> expected = {0xFF, 0xFE};
  auto text = Utf16("Not enough disk space.\r\nDeutsch\r\n\r\nSetup needs 20M on C:\r\n");
  expected.insert(expected.end(), text.begin(), text.end());
  EXPECT_EQ(fs().ReadFile(In(kTemp, kReturnErrorFileName)), expected);
  EXPECT_EQ(fs().OpenHandleCount(), 0u);
}

TEST_F(LogFixture, ReturnErrorFileFailuresAreSilent) {
  context.folders.TempFolder = u"C:\\Missing";
  EXPECT_NO_THROW(WriteReturnErrorFile(context, u"r", u"d"));
  EXPECT_FALSE(fs().Exists(u"C:\\Missing"));

  context.folders.TempFolder = kTemp;
  fs().DenyAccess(In(kTemp, kReturnErrorFileName));
  EXPECT_NO_THROW(WriteReturnErrorFile(context, u"r", u"d"));
  EXPECT_EQ(fs().OpenHandleCount(), 0u);
}

}  // namespace
}  // namespace kvx::log
