#include "definition/non_admin_check.h"
#include "folders_fixture.h"

namespace kvx::testing {
namespace {

class NonAdminCheckTest : public FolderFieldsTest {
 protected:
  NonAdminCheckTest() { BecomeStandardUser(); }
  void AddTarget(text::TextView target) {
    context.items.install_items.push_back({u"src", text::Text(target)});
  }
  void AddSetValue(text::TextView key) {
    definition::RegistryStatement statement;
    statement.key_path = text::Text(key);
    context.items.registry.set_values.push_back(statement);
  }
};

// An administrator treated as a standard user can still write Program Files.
TEST_F(NonAdminCheckTest, WritableProgramFilesIsTheBase) {
  sim.security.UseAdministrator();
  AddTarget(u"<PROGRAMFOLDER>\\a.exe");
  AddSetValue(u"HKEY_CURRENT_USER\\Software\\Demo");
  EXPECT_TRUE(definition::NonAdminInstallCheck(context));
  EXPECT_EQ(context.folders.PerUserBaseFolder, u"C:\\Program Files (x86)");
}

TEST_F(NonAdminCheckTest, ProtectedProgramFilesFallsBackToLocalAppData) {
  EXPECT_TRUE(definition::NonAdminInstallCheck(context));
  EXPECT_EQ(context.folders.PerUserBaseFolder, u"C:\\Users\\User\\AppData\\Local");
}

TEST_F(NonAdminCheckTest, RulesThatNeedAnAdministrator) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool bypassable;
  } cases[] = {
      {"admin folders", [&] { context.folders.AdminFoldersUsed = true; }, false},
      {"old version", [&] { context.settings.FoundVersion = u"1.0";
                            context.settings.OldFolder = u"C:\\Windows\\Old"; }, false},
      {"target", [&] { AddTarget(u"C:\\Windows\\a.dll"); }, true},
      {"machine key", [&] { AddSetValue(u"HKEY_LOCAL_MACHINE\\Software\\Demo"); }, true},
      {"no root", [&] { AddSetValue(u"HKCU\\Software\\Demo"); }, true},
  };
  for (auto& c : cases) {
    for (bool bypass : {false, true}) {
      context.folders.AdminFoldersUsed = false;
      context.settings.FoundVersion.clear();
      context.items = {};
      context.settings.NABYPASSCHECKS = bypass;
      c.arrange();
      EXPECT_EQ(definition::NonAdminInstallCheck(context), bypass && c.bypassable)
          << c.name << " bypass " << bypass;
    }
  }
}

TEST_F(NonAdminCheckTest, FontTargetsPassWhenFontsAreAllowed) {
  AddTarget(u"C:\\Windows\\Fonts\\a.ttf");
  EXPECT_FALSE(definition::NonAdminInstallCheck(context));
  context.settings.FONTNONADMIN = true;
  EXPECT_TRUE(definition::NonAdminInstallCheck(context));
}

TEST_F(NonAdminCheckTest, ShortcutsMoveToTheCurrentUser) {
  for (const char16_t* location : {u"DesktopALL", u"C:\\Users\\Public\\Desktop\\Tools"}) {
    definition::LinkItem link;
    link.location = location;
    context.items.links.push_back(link);
  }
  EXPECT_TRUE(definition::NonAdminInstallCheck(context));
  EXPECT_EQ(context.items.links[0].location, u"DESKTOPUSER");
  EXPECT_EQ(context.items.links[1].location, u"C:\\Users\\User\\Desktop\\Tools");
}

}  // namespace
}  // namespace kvx::testing
