// The simulated Windows refuses changes as Windows does for the token in use:
// machine-wide folders, HKEY_LOCAL_MACHINE and restart-time moves need an
// elevated administrator; each profile belongs to its user.
#include <gtest/gtest.h>

#include <functional>

#include "platform/sim/sim_windows.h"

namespace kvx::sim {
namespace {

namespace we = platform::win_error;
using platform::FileAccess;
using platform::FileCreation;
using platform::RegistryRoot;
using platform::RegistryView;

// The four tokens the table below compares; only the first is elevated.
enum class Token { kElevatedAdmin, kLimitedAdmin, kStandardUser, kImpersonatedStandardUser };

// Sets up the token on the simulated security state; the function returns void because the
// ASSERT_EQ calls below need it and return early on failure.
void Use(SimWindows& sim, Token token) {
  switch (token) {
    case Token::kElevatedAdmin: sim.security.UseAdministrator(); break;
    // Administrator identity with elevation switched off afterwards, the state a limited admin
    // runs in.
    case Token::kLimitedAdmin:
      sim.security.UseAdministrator();
      sim.security.elevated = false;
      break;
    case Token::kStandardUser: sim.security.UseStandardUser(); break;
    // Administrator credentials on the desktop, but the thread then impersonates the token
    // duplicated from the last process in the list, so changes are judged as that standard user.
    case Token::kImpersonatedStandardUser: {
      sim.security.UseAdminCredentialsOnStandardDesktop();
      platform::TokenHandle handle = 0;
      const uint32_t explorer = sim.security.processes.back().entry.id;  // explorer.exe
      ASSERT_EQ(sim.security.DuplicateProcessToken(explorer, handle), we::kSuccess);
      ASSERT_EQ(sim.security.ImpersonateLoggedOnUser(handle), we::kSuccess);
      sim.security.CloseToken(handle);  // the thread keeps wearing it
      break;
    }
  }
}

// Makes the folder first, ignoring the result, so the returned error is the one from creating the
// file itself rather than a missing-path error; the handle is closed only when Open succeeded.
WinError CreateFileIn(SimWindows& sim, text::TextView folder) {
  sim.files.MakeFolder(folder);
  platform::FileHandle handle = platform::kNoFile;
  const text::Text path = text::Text(folder) + u"\\new.txt";
  const WinError error =
      sim.files.Open(path, FileAccess::kWrite, FileCreation::kCreateAlways, false, handle);
  if (error == we::kSuccess) sim.files.Close(handle);
  return error;
}

// One row per token; every column is the error expected from one kind of change, so a token's
// whole row can be read across.
TEST(SimAccessTest, ChangesFollowTheTokenInUse) {
  constexpr WinError kOk = we::kSuccess, kDenied = we::kAccessDenied;
  struct Case {
    Token token;
    WinError program_files, windows, own_profile, other_profile, machine_key, user_key,
        restart_move, administrators_own;
  } cases[] = {
      // Only an elevated token may make the Administrators group an owner:
      // ERROR_INVALID_OWNER (1307) otherwise, even for the caller's own folder.
      {Token::kElevatedAdmin, kOk, kOk, kOk, kOk, kOk, kOk, kOk, kOk},
      {Token::kLimitedAdmin, kDenied, kDenied, kOk, kDenied, kDenied, kOk, kDenied, 1307},
      {Token::kStandardUser, kDenied, kDenied, kOk, kDenied, kDenied, kOk, kDenied, 1307},
      {Token::kImpersonatedStandardUser, kDenied, kDenied, kOk, kDenied, kDenied, kOk, kDenied,
       1307},
  };
  // The token's enum value is traced so a failing expectation names its row.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.token));
    // A fresh simulation per row, so files, keys and pending moves from an earlier token cannot
    // change the results.
    SimWindows sim;
    // The other user's profile is made before the token is switched, so it exists under every
    // token.
    sim.files.MakeFolder(u"C:\\Users\\Other");
    Use(sim, c.token);
    // The own profile depends on the token just put on, so it is asked for after Use.
    const text::Text own = sim.security.ProfileFolder();
    EXPECT_EQ(CreateFileIn(sim, u"C:\\Program Files (x86)\\Tool"), c.program_files);
    EXPECT_EQ(CreateFileIn(sim, u"C:\\Windows\\SysWOW64"), c.windows);
    EXPECT_EQ(CreateFileIn(sim, own + u"\\AppData\\Local\\Tool"), c.own_profile);
    EXPECT_EQ(CreateFileIn(sim, u"C:\\Users\\Other\\Desktop"), c.other_profile);
    // HKEY_LOCAL_MACHINE is refused to every token but the elevated one, while the current user's
    // hive is open to all four.
    EXPECT_EQ(sim.registry.CreateKey(RegistryRoot::kLocalMachine, u"SOFTWARE\\Tool",
                                     RegistryView::k32),
              c.machine_key);
    EXPECT_EQ(sim.registry.CreateKey(RegistryRoot::kCurrentUser, u"Software\\Tool",
                                     RegistryView::kDefault),
              c.user_key);
    // An empty destination with the last argument true records a restart-time move; that needs
    // elevation even for a file in the own profile.
    EXPECT_EQ(sim.files.MoveFile(own + u"\\a.txt", u"", true), c.restart_move);
    // Runs on the folder CreateFileIn made just above, which every token was allowed to create.
    EXPECT_EQ(sim.files.RestrictToAdministrators(own + u"\\AppData\\Local\\Tool"),
              c.administrators_own);
  }
}

// A standard user may read what the default token wrote machine-wide, but may not change it.
TEST(SimAccessTest, ReadingMachineWidePlacesStaysAllowed) {
  SimWindows sim;
  // Written before Use, under the default token, so the later reads have something to find.
  sim.files.WriteFile(u"C:\\Program Files (x86)\\Tool\\app.exe", "MZ");
  // Written under WOW6432Node and read below through SOFTWARE\Tool in the 32-bit view, which
  // reaches the same key.
  sim.registry.PutString(RegistryRoot::kLocalMachine, u"SOFTWARE\\WOW6432Node\\Tool", u"Path",
                         u"C:\\Program Files (x86)\\Tool");
  Use(sim, Token::kStandardUser);
  platform::FileHandle handle = platform::kNoFile;
  EXPECT_EQ(sim.files.Open(u"C:\\Program Files (x86)\\Tool\\app.exe", FileAccess::kRead,
                           FileCreation::kOpenExisting, false, handle),
            we::kSuccess);
  sim.files.Close(handle);
  // Deleting an existing file is refused, while a missing file reports not-found rather than
  // access denied.
  EXPECT_EQ(sim.files.DeleteFile(u"C:\\Program Files (x86)\\Tool\\app.exe"), we::kAccessDenied);
  EXPECT_EQ(sim.files.DeleteFile(u"C:\\Program Files (x86)\\Tool\\missing.exe"),
            we::kFileNotFound);
  platform::RegistryValue value;
  EXPECT_EQ(sim.registry.QueryValue(RegistryRoot::kLocalMachine, u"SOFTWARE\\Tool", u"Path",
                                    RegistryView::k32, value),
            we::kSuccess);
  // Writes back the value just read, so only the access check can make it fail.
  EXPECT_EQ(sim.registry.SetValue(RegistryRoot::kLocalMachine, u"SOFTWARE\\Tool", u"Path",
                                  RegistryView::k32, value),
            we::kAccessDenied);
}

// An access list belongs to its object: a rename takes it along, and a file
// that replaces another (MoveFileEx's replacement) or is made anew after a
// deletion has only what its folder gives.
TEST(SimAccessTest, AnAccessListGoesWithItsObject) {
  namespace fr = platform::file_right;
  // The rights that would let a non-administrator change or remove the file; a closed file has
  // none of them.
  constexpr uint32_t kChanging = fr::kWriteData | fr::kAppendData | fr::kWriteDac | fr::kDelete;
  const struct {
    const char* what;
    std::function<void(SimWindows&)> change;
    const char16_t* path;
    bool closed;
  } cases[] = {
      {"untouched", [](SimWindows&) {}, u"C:\\Tool\\a.dat", true},
      {"replaced by a new file",
       [](SimWindows& sim) {
         sim.files.WriteFile(u"C:\\Tool\\a.dat.new", "new");
         EXPECT_EQ(sim.files.ReplaceFile(u"C:\\Tool\\a.dat.new", u"C:\\Tool\\a.dat"), we::kSuccess);
       },
       u"C:\\Tool\\a.dat", false},
      {"deleted and made anew",
       [](SimWindows& sim) {
         EXPECT_EQ(sim.files.DeleteFile(u"C:\\Tool\\a.dat"), we::kSuccess);
         sim.files.WriteFile(u"C:\\Tool\\a.dat", "new");
       },
       u"C:\\Tool\\a.dat", false},
      {"renamed",
       [](SimWindows& sim) {
         EXPECT_EQ(sim.files.MoveFile(u"C:\\Tool\\a.dat", u"C:\\Tool\\b.dat", false), we::kSuccess);
       },
       u"C:\\Tool\\b.dat", true},
      {"its folder renamed",
       [](SimWindows& sim) {
         EXPECT_EQ(sim.files.MoveFile(u"C:\\Tool", u"C:\\Moved", false), we::kSuccess);
       },
       u"C:\\Moved\\a.dat", true},
  };
  // Each case starts from the same file with writing limited to administrators, then applies its
  // change.
  for (const auto& c : cases) {
    SimWindows sim;
    sim.files.WriteFile(u"C:\\Tool\\a.dat", "old");  // authenticated users may change it
    ASSERT_EQ(sim.files.RestrictWritingToAdministrators(u"C:\\Tool\\a.dat"), we::kSuccess);
    c.change(sim);
    uint32_t rights = 0;
    // Reads what non-administrators may do on the path the case ends up with, not on the original
    // one.
    ASSERT_EQ(sim.files.NonAdministratorRights(c.path, rights), we::kSuccess) << c.what;
    // A file that keeps its list stays closed; a replacement or a new file only gets what its
    // folder grants.
    EXPECT_EQ((rights & kChanging) == 0, c.closed) << c.what;
  }
}

}  // namespace
}  // namespace kvx::sim
