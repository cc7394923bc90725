#include "tests/unit/ui/wizard_fixture.h"

namespace kvx::testing {
namespace {

using text::Text;
using ui::WizardScreen;

constexpr char16_t kCreateQuestion[] =
    u"The folder you selected does not exist. Would you like to create this folder and install to "
    u"it?";

class WizardFolderTest : public WizardTest {
 protected:
  void Change(std::optional<Text> choice) {
    secondary.choices.push_back(std::move(choice));
    controller.OnChangeFolder();
  }
};

TEST_F(WizardFolderTest, ChooserStartsAtTheBaseFolderAndCancelChangesNothing) {
  context.settings.MSGONFOLDERCHANGE = u"Mind the folder.";
  controller.Load();
  const size_t rendered = view.pages.size();
  Change(std::nullopt);
  EXPECT_EQ(secondary.start_folders, std::vector<Text>{u"C:\\Program Files"});
  EXPECT_EQ(Messages(), std::vector<Text>{u"Mind the folder."});
  EXPECT_EQ(controller.RealCaption, kProgram);
  EXPECT_EQ(view.pages.size(), rendered);
}

TEST_F(WizardFolderTest, BaseFolderLeavesOutTheInitialFolder) {
  context.settings.INITIALFOLDER = u"Acme\\Tool";
  context.settings.DefaultInstallFolder = u"D:\\Apps\\Acme\\Tool";
  controller.Load();
  Change(std::nullopt);
  EXPECT_EQ(secondary.start_folders, std::vector<Text>{u"D:\\Apps"});
}

TEST_F(WizardFolderTest, ExistingEmptyAndNewFolders) {
  sim.files.MakeFolder(u"D:\\Existing");
  controller.Load();
  Change(u"D:\\Existing");
  EXPECT_EQ(controller.RealCaption, u"D:\\Existing");
  EXPECT_EQ(view.last().install_path, u"D:\\Existing");
  EXPECT_TRUE(secondary.questions.empty());

  Change(u"  ");
  EXPECT_EQ(controller.RealCaption, kProgram);

  secondary.create_answers = {false};
  Change(u"D:\\New");
  EXPECT_EQ(controller.RealCaption, kProgram);
  EXPECT_EQ(secondary.questions, std::vector<Text>{kCreateQuestion});

  secondary.create_answers = {true};
  Change(u"D:\\New");
  EXPECT_EQ(controller.RealCaption, u"D:\\New");
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(secondary.questions.size(), 2u);  // not asked again when installing
  EXPECT_EQ(context.folders.ProgramFolder, u"D:\\New");
  EXPECT_TRUE(sim.files.Exists(u"D:\\New"));
}

TEST_F(WizardFolderTest, ProgramFilesItselfGetsTheProgramsSubfolder) {
  controller.Load();
  Change(u"C:\\Program Files (x86)\\");
  secondary.create_answers = {true};  // the subfolder does not exist yet
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(secondary.questions, std::vector<Text>{kCreateQuestion});
  EXPECT_EQ(context.folders.ProgramFolder, u"C:\\Program Files (x86)\\Tool 2.0");
  EXPECT_TRUE(Installed());
}

TEST_F(WizardFolderTest, EmptyFolderReturnsToTheFolderScreen) {
  context.settings.DefaultInstallFolder = u"";
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(Messages(), std::vector<Text>{u"Error: You have not selected a folder to install to."});
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kWelcome);
  EXPECT_TRUE(view.last().next_visible);
  EXPECT_TRUE(view.last().folder_visible);
  EXPECT_FALSE(Installed());
}

TEST_F(WizardFolderTest, KeptOldVersionInTheFolderReturnsToTheFolderScreen) {
  auto& s = context.settings;
  s.FoundVersion = u"Tool 1.0";
  s.OldFolder = kProgram;
  s.UPGRADELEAVEOLD = true;
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(Messages(), std::vector<Text>{u"Error: A previous version already exists in folder "
                                          u"location C:\\Program Files\\Tool 2.0."});
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kWelcome);
  EXPECT_FALSE(Installed());
}

TEST_F(WizardFolderTest, StandardUserIsWarnedOutsideProgramFiles) {
  struct Case {
    bool english, treated_as_standard;
    const char16_t* warning;
  };
  const Case cases[] = {
      {true, false,
       u"Because you are not an Administrator user, it is highly suggested that you install to "
       u"the default folder.  If you choose a different folder, the installation may fail."},
      {true, true,
       u"Warning: It is highly suggested that you install to the default folder. If you choose a "
       u"different folder, the installation may fail."},
  };
  context.account.InstallScope = 2;
  context.folders.PerUserBaseFolder = u"C:\\Users\\User\\AppData\\Local\\Programs";
  controller.Load();
  for (const auto& c : cases) {
    context.language.english_in_use = c.english;
    context.account.AdminTreatedAsNonAdmin = c.treated_as_standard;
    ClearMessages();
    Change(std::nullopt);
    EXPECT_EQ(Messages(), std::vector<Text>{c.warning});
  }
  context.folders.PerUserBaseFolder = u"C:\\Program Files (x86)";
  ClearMessages();
  Change(std::nullopt);
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace kvx::testing
