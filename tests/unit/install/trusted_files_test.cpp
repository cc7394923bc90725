// What the elevated uninstaller later acts on is closed to everyone but the
// administrators on an administrator's all-users install, even in a folder
// that lets users change what it holds.
#include <functional>

#include "install/backups.h"
#include "install/uninstall_data.h"
#include "install/upgrade_hand_over.h"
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

// A patch chains its uninstall into the program's data file, and an upgrade
// puts its edited copy in place before the old uninstaller runs: both write a
// new file over the closed one, and a new file has only what the folder gives.
TEST_P(TrustedFilesTest, ADataFileRewrittenByAPatchOrAnUpgradeStaysClosed) {
  const ScopeCase& c = GetParam();
  sim.files.MakeFolder(kOpenFolder);
  context.folders.ProgramFolder = kOpenFolder;
  context.folders.TempFolder = kTempFolder;
  context.account.IsAdmin = c.admin;
  context.account.InstallScope = c.scope;
  OpenLog();
  const struct {
    const char* what;
    std::function<void()> rewrite;
  } rewrites[] = {
      {"patch", [&] { install::PatchUninstallData(context, kData, [] {}); }},
      {"upgrade",
       [&] {
         context.items.upgrade_files = {{u"a.txt", u"C:\\Tool\\a.txt", install::kUpgradeViaUninstallData}};
         context.upgrade.AffectedUninstallFiles = {kData};
         sim.files.WriteFile(u"C:\\Users\\User\\AppData\\Local\\Temp\\kvxun-aff-1.dat",
                             "edited by the upgrade\r\n");
         install::UpgradeOverwriteKVXUNS(context);
         EXPECT_EQ(context.items.upgrade_files[0].mode, install::kUpgradeViaUninstallData);
         EXPECT_EQ(sim.files.ReadText(kData), "edited by the upgrade\r\n");
       }},
  };
  for (const auto& r : rewrites) {
    ASSERT_TRUE(install::WriteUninstallDataFile(context, kData)) << r.what;
    r.rewrite();
    const uint32_t rights = OthersRights(kData);
    EXPECT_EQ((rights & kChanging) == 0, c.closed) << r.what;
    EXPECT_EQ(rights & fr::kGenericRead, fr::kGenericRead) << r.what << ": users still read";
  }
}

// A system file put back during the install rewrites its set's index as a new
// file; the sets are closed when the file phase ends, after any such rewrite.
TEST_P(TrustedFilesTest, AnIndexRewrittenDuringTheInstallIsClosedWithItsSet) {
  const ScopeCase& c = GetParam();
  constexpr char16_t kSystemIndex[] = u"C:\\Tool\\SystemFileBackups\\1\\ovindex.dat";
  sim.files.MakeFolder(kOpenFolder);
  sim.files.WriteFile(u"C:\\Tool\\put-back.dll", "old");
  sim.files.WriteFile(u"C:\\Tool\\replaced.dll", "old");
  context.folders.ProgramFolder = kOpenFolder;
  context.account.IsAdmin = c.admin;
  context.account.InstallScope = c.scope;
  install::BackupSystemFile(context, u"C:\\Tool\\put-back.dll", false);
  install::BackupSystemFile(context, u"C:\\Tool\\replaced.dll", false);
  ASSERT_TRUE(install::RestoreSystemFile(context, u"C:\\Tool\\put-back.dll"));
  install::SealBackupSets(context);
  const text::Text index = ReadText(kSystemIndex);
  EXPECT_FALSE(text::Contains(index, u"put-back.dll")) << text::ToUtf8(index);
  EXPECT_TRUE(text::Contains(index, u"replaced.dll")) << text::ToUtf8(index);
  EXPECT_EQ((OthersRights(kSystemIndex) & kChanging) == 0, c.closed);
}

INSTANTIATE_TEST_SUITE_P(Scopes, TrustedFilesTest,
                         ::testing::Values(ScopeCase{"all_users_administrator", true, 1, true},
                                           ScopeCase{"current_user_administrator", true, 2, false},
                                           ScopeCase{"standard_user", false, 1, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kvx::testing
