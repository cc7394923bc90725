#include "install/registry_access.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_windows.h"

namespace kvx::testing {
namespace {

using install::RegistryData;
using platform::RegistryRoot;
using platform::RegistryView;
namespace rt = platform::reg_type;

constexpr auto kMachine = RegistryRoot::kLocalMachine;
constexpr auto kUser = RegistryRoot::kCurrentUser;

class RegistryAccessTest : public ::testing::Test {
 protected:
  RegistryAccessTest() { context.system.Is64BitWindows = true; }
  sim::SimWindows sim;
  EngineContext context{sim.platform()};
};

TEST(RegistryRootTest, RootNamesInFullOnly) {
  struct Case {
    const char16_t* key;
    RegistryRoot root;
    const char16_t* path;
  } cases[] = {
      {u"HKEY_CURRENT_USER\\Software\\A", kUser, u"Software\\A"},
      {u"hkey_classes_root\\.txt", RegistryRoot::kClassesRoot, u".txt"},
      {u"HKEY_USERS\\.DEFAULT", RegistryRoot::kUsers, u".DEFAULT"},
      {u"HKLM\\Software\\X", kMachine, u"HKLM\\Software\\X"},
      {u"HKEY_LOCAL_MACHINE", kMachine, u""},
  };
  for (const auto& c : cases) {
    const auto split = install::SplitRegistryRoot(c.key);
    EXPECT_EQ(split.root, c.root) << text::ToUtf8(c.key);
    EXPECT_EQ(split.path, c.path) << text::ToUtf8(c.key);
  }
  EXPECT_TRUE(install::SplitRegistryRoot(u"HKEY_CLASSES_ROOT\\x").names_classes_root);
}

TEST_F(RegistryAccessTest, ReadGivesTextNumbersAndStatuses) {
  sim.registry.PutString(kUser, u"Software\\K", u"S", u"abc");
  sim.registry.PutDword(kUser, u"Software\\K", u"D", 0xFFFFFFFF);
  sim.registry.Put(kUser, u"Software\\K", u"B", {rt::kBinary, {1, 2}});
  RegistryData value;
  EXPECT_EQ(install::ReadRegistryValue(context, kUser, u"Software\\K", u"S", value), 0);
  EXPECT_EQ(value.AsText(), u"abc");
  EXPECT_EQ(install::ReadRegistryValue(context, kUser, u"Software\\K", u"D", value), 0);
  EXPECT_EQ(value.number, -1);
  EXPECT_EQ(install::ReadRegistryValue(context, kUser, u"Software\\K", u"B", value), -1);
  EXPECT_EQ(install::ReadRegistryValue(context, kUser, u"Software\\K", u"None", value), 2);
  EXPECT_EQ(install::ReadRegistryValue(context, kUser, u"Software\\None", u"S", value), 6);
  EXPECT_FALSE(install::RegistryValueExists(context, kUser, u"Software\\K", u"None", value));
}

TEST_F(RegistryAccessTest, OperationsFollowTheCurrentView) {
  for (auto view : {RegistryView::k32, RegistryView::k64}) {
    context.CurrentRegistryView = view;
    const bool is64 = view == RegistryView::k64;
    const text::Text physical = is64 ? u"SOFTWARE\\Demo" : u"SOFTWARE\\WOW6432Node\\Demo";
    EXPECT_EQ(install::CreateRegistryKey(context, kMachine, u"SOFTWARE\\Demo\\Sub"), 0);
    EXPECT_TRUE(sim.registry.HasKey(kMachine, physical + u"\\Sub"));
    EXPECT_TRUE(install::RegistryKeyExists(context, kMachine, u"SOFTWARE\\Demo"));
    uint32_t type = rt::kSz;
    EXPECT_EQ(install::WriteRegistryValue(context, kMachine, u"SOFTWARE\\Demo", u"V",
                                          RegistryData::FromText(u"x"), type), 0);
    EXPECT_EQ(sim.registry.GetString(kMachine, physical, u"V"), u"x");
    EXPECT_EQ(install::DeleteRegistryValue(context, kMachine, u"SOFTWARE\\Demo", u"V"), 0);
    EXPECT_FALSE(sim.registry.Get(kMachine, physical, u"V"));
    context.settings.INSTALLAS64BIT = context.settings.PROCESSREGISTRYAS64BIT = is64;
    EXPECT_EQ(install::DeleteRegistryKey(context, kMachine, u"SOFTWARE\\Demo", u"Sub"), 0);
    EXPECT_FALSE(sim.registry.HasKey(kMachine, physical + u"\\Sub"));
  }
}

TEST_F(RegistryAccessTest, WritesNeedAnExistingKeyAndMarkExpandableText) {
  uint32_t type = rt::kSz;
  EXPECT_EQ(install::WriteRegistryValue(context, kUser, u"Software\\Missing", u"V",
                                        RegistryData::FromText(u"x"), type), 6);
  EXPECT_FALSE(install::RegistryKeyExists(context, kUser, u"Software\\Missing"));
  struct Case {
    const char16_t* data;
    uint32_t type;
  } cases[] = {{u"%SystemRoot%\\x", rt::kExpandSz}, {u"50%", rt::kSz}};
  for (const auto& c : cases) {
    type = rt::kSz;
    install::WriteRegistryValue(context, kUser, u"Software", u"V", RegistryData::FromText(c.data),
                                type);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(sim.registry.Get(kUser, u"Software", u"V")->type, c.type);
  }
  type = rt::kDword;
  install::WriteRegistryValue(context, kUser, u"Software", u"N", RegistryData::FromNumber(-2), type);
  EXPECT_EQ(sim.registry.Get(kUser, u"Software", u"N")->AsDword(), 0xFFFFFFFEu);
}

TEST_F(RegistryAccessTest, DeletingAKeyWithSubkeysOrAMissingParentFails) {
  sim.registry.PutString(kUser, u"Software\\A\\B", u"V", u"x");
  EXPECT_NE(install::DeleteRegistryKey(context, kUser, u"Software", u"A"), 0);
  EXPECT_TRUE(sim.registry.HasKey(kUser, u"Software\\A"));
  EXPECT_EQ(install::DeleteRegistryKey(context, kUser, u"Software\\None", u"A"), 6);
  EXPECT_EQ(install::DeleteRegistryValue(context, kUser, u"Software\\A", u"None"), 2);
}

TEST_F(RegistryAccessTest, UserHiveAccessIsBracketedByImpersonation) {
  context.account.Impersonation = true;
  context.settings.InstallInProgress = true;
  context.log.keep_log = true;
  RegistryData value;
  install::RegistryKeyExists(context, kUser, u"Software");
  install::RegistryKeyExists(context, kMachine, u"SOFTWARE");
  EXPECT_FALSE(context.account.Impersonating);
  // An identity switched on around longer work stays on.
  context.account.Impersonating = true;
  install::ReadRegistryValue(context, kUser, u"Software", u"V", value);
  EXPECT_TRUE(context.account.Impersonating);
}

// The engine runs with an administrator's credentials for the standard user
// at the console: statements for HKEY_CURRENT_USER and their reads land in
// that user's own hive, never in the administrator's.
TEST_F(RegistryAccessTest, ImpersonatedAccessReachesTheLoggedOnUsersHive) {
  sim.security.UseAdminCredentialsOnStandardDesktop();
  for (const auto& process : sim.security.processes) {
    if (process.owner != sim::SimSecurity::Owner::kConsoleUser) continue;
    ASSERT_EQ(sim.security.DuplicateProcessToken(process.entry.id, context.account.UserToken), 0u);
    break;
  }
  context.account.Impersonation = true;
  uint32_t type = rt::kSz;
  ASSERT_EQ(install::CreateRegistryKey(context, kUser, u"Software\\Demo"), 0);
  ASSERT_EQ(install::WriteRegistryValue(context, kUser, u"Software\\Demo", u"Path",
                                        RegistryData::FromText(u"C:\\Demo"), type),
            0);
  EXPECT_EQ(sim.registry.GetString(RegistryRoot::kThreadUserHive, u"Software\\Demo", u"Path"),
            std::optional<std::u16string>(u"C:\\Demo"));
  EXPECT_FALSE(sim.registry.HasKey(kUser, u"Software\\Demo"));
  RegistryData read;
  EXPECT_TRUE(install::RegistryValueExists(context, kUser, u"Software\\Demo", u"Path", read));
  EXPECT_EQ(install::DeleteRegistryValue(context, kUser, u"Software\\Demo", u"Path"), 0);
  EXPECT_EQ(install::DeleteRegistryKey(context, kUser, u"Software", u"Demo"), 0);
  EXPECT_FALSE(sim.registry.HasKey(RegistryRoot::kThreadUserHive, u"Software\\Demo"));
  EXPECT_FALSE(sim.security.impersonating());
}

}  // namespace
}  // namespace kvx::testing
