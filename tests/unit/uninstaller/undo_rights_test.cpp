// The uninstaller puts user rights back as the data file's MODIFYRIGHTS lines
// say (already in the undo direction); a right it cannot put back fails the
// removal, so the data file stays for another try.
#include <gtest/gtest.h>

#include "tests/unit/uninstaller/uninstaller_fixture.h"
#include "uninstaller/undo_security.h"

namespace kvx::uninstaller {
namespace {

using testing::DataFile;
using testing::kDataPath;
using testing::UninstallerFixture;

constexpr char16_t kUsers[] = u"S-1-5-32-545";
constexpr char16_t kService[] = u"S-1-5-21-7-7-7-2001";

TEST(UninstallerRightsTest, ReadsTheLinesTheEngineWrites) {
  struct Case {
    const char16_t* line;
    bool readable;
    bool add;
    const char16_t* account;
    const char16_t* right;
  } cases[] = {
      {u"MODIFYRIGHTS:BUILTIN\\Users<TYPE>ADD<RIGHT>SeBackupPrivilege", true, true,
       u"BUILTIN\\Users", u"SeBackupPrivilege"},
      {u"MODIFYRIGHTS:SIMPC\\svc<TYPE>REMOVE<RIGHT>SeServiceLogonRight", true, false, u"SIMPC\\svc",
       u"SeServiceLogonRight"},
      {u"MODIFYRIGHTS:SIMPC\\svc<TYPE>REM<RIGHT>SeServiceLogonRight", false},
      {u"MODIFYRIGHTS:<TYPE>ADD<RIGHT>SeBackupPrivilege", false},
      {u"MODIFYRIGHTS:SIMPC\\svc<RIGHT>SeBackupPrivilege", false},
      {u"LANGUAGE:1000", false},
  };
  for (const auto& c : cases) {
    const auto read = ReadRightsLine(c.line);
    ASSERT_EQ(read.has_value(), c.readable) << text::ToUtf8(c.line);
    if (!read) continue;
    EXPECT_EQ(read->add, c.add);
    EXPECT_EQ(read->account, c.account);
    EXPECT_EQ(read->right, c.right);
  }
}

TEST(UninstallerRightsTest, GrantsBackAndRemovesAsTheLinesSay) {
  UninstallerFixture f;
  auto& lsa = f.windows.security;
  lsa.other_accounts[kService] = u"SIMPC\\svc";
  lsa.rights[u"SeServiceLogonRight"] = {kService};
  f.WriteData(DataFile("", "",
                       "MODIFYRIGHTS:BUILTIN\\Users<TYPE>ADD<RIGHT>SeBackupPrivilege\r\n"
                       "MODIFYRIGHTS:SIMPC\\svc<TYPE>REMOVE<RIGHT>SeServiceLogonRight\r\n"));
  EXPECT_EQ(f.Run(), UninstallExit::kComplete);
  EXPECT_TRUE(lsa.HoldsRight(kUsers, u"SeBackupPrivilege"));
  EXPECT_FALSE(lsa.HoldsRight(kService, u"SeServiceLogonRight"));
  EXPECT_FALSE(f.Exists(kDataPath));
}

TEST(UninstallerRightsTest, ARightThatCannotBePutBackFailsTheRemoval) {
  struct Case {
    const char* name;
    const char* line;
    uint32_t lsa_failure;
  } cases[] = {
      {"account gone", "MODIFYRIGHTS:SIMPC\\gone<TYPE>ADD<RIGHT>SeBackupPrivilege\r\n", 0},
      {"policy refused", "MODIFYRIGHTS:BUILTIN\\Users<TYPE>ADD<RIGHT>SeBackupPrivilege\r\n",
       platform::lsa_status::kAccessDenied},
      {"unreadable line", "MODIFYRIGHTS:BUILTIN\\Users<TYPE>GIVE<RIGHT>SeBackupPrivilege\r\n", 0},
  };
  for (const auto& c : cases) {
    UninstallerFixture f;
    f.windows.security.lsa_failure = c.lsa_failure;
    f.WriteData(DataFile("", "", c.line));
    EXPECT_EQ(f.Run(), UninstallExit::kFailed) << c.name;
    EXPECT_TRUE(f.Exists(kDataPath)) << c.name;
  }
}

}  // namespace
}  // namespace kvx::uninstaller
