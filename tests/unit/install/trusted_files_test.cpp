// What the elevated uninstaller later acts on is closed to everyone but the
// administrators on an administrator's all-users install, even in a folder
// that lets users change what it holds.
#include "install/backups.h"
#include "install/uninstall_data.h"
#include "tests/unit/install/uninstall_fixture.h"

namespace kvx::testing {
namespace {

namespace fr = platform::file_right;

constexpr char16_t kOpenFolder[] = u"C:\\Tool";  // authenticated users may change it
constexpr char16_t kData[] = u"C:\\Tool\\KVXun.dat";
constexpr char16_t kSet[] = u"C:\\Tool\\OverwriteFileBackups\\1";
constexpr char16_t kIndex[] = u"C:\\Tool\\OverwriteFileBackups\\1\\ovindex.dat";
constexpr uint32_t kChanging = fr::kWriteData | fr::kAppendData | fr::kWriteDac | fr::kWriteOwner |
                               fr::kDelete;

struct ScopeCase {
  const char* what;
  bool admin;
  int scope;
  bool closed;
};

class TrustedFilesTest : public UninstallFixture, public ::testing::WithParamInterface<ScopeCase> {
 protected:
  uint32_t OthersRights(const char16_t* path) {
    uint32_t rights = 0;
    EXPECT_EQ(sim.files.NonAdministratorRights(path, rights), 0u) << text::ToUtf8(path);
    return rights;
  }
};

TEST_P(TrustedFilesTest, AnAdministratorsAllUsersInstallClosesDataFileAndBackups) {
  const ScopeCase& c = GetParam();
  sim.files.MakeFolder(kOpenFolder);
  sim.files.WriteFile(u"C:\\Tool\\readme.txt", "old");
  context.folders.ProgramFolder = kOpenFolder;
  context.account.IsAdmin = c.admin;
  context.account.InstallScope = c.scope;
  ASSERT_TRUE(install::WriteUninstallDataFile(context, kData));
  install::BackupOverwrittenFile(context, u"C:\\Tool\\readme.txt");
  install::SealBackupSets(context);
  for (const char16_t* path : {kData, kSet, kIndex}) {
    const uint32_t rights = OthersRights(path);
    EXPECT_EQ((rights & kChanging) == 0, c.closed) << text::ToUtf8(path);
    EXPECT_EQ(rights & fr::kGenericRead, fr::kGenericRead) << "users still read";
  }
}

INSTANTIATE_TEST_SUITE_P(Scopes, TrustedFilesTest,
                         ::testing::Values(ScopeCase{"all_users_administrator", true, 1, true},
                                           ScopeCase{"current_user_administrator", true, 2, false},
                                           ScopeCase{"standard_user", false, 1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kvx::testing
