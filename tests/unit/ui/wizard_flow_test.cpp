#include "tests/unit/ui/wizard_fixture.h"

namespace kvx::testing {
namespace {

using ui::WizardScreen;

class WizardFlowTest : public WizardTest {
 protected:
  void AddAssociation(const char16_t* extension, bool user_choice) {
    definition::FileAssociation association;
    association.extension = extension;
    association.program = u"<PROGRAMFOLDER>\\app.exe";
    association.user_choice = user_choice;
    context.blocks.file_associations.push_back(association);
    context.blocks.any_user_choice = context.blocks.any_user_choice || user_choice;
  }
};

TEST_F(WizardFlowTest, WithoutOptionalScreensNextInstallsAndShowsTheFinishScreen) {
  controller.Load();
  const auto& welcome = view.last();
  EXPECT_EQ(welcome.screen, WizardScreen::kWelcome);
  EXPECT_EQ(welcome.caption, u"Tool 2.0 Install");
  EXPECT_EQ(welcome.title, u"Welcome to the install wizard for Tool 2.0");
  EXPECT_EQ(welcome.instructions, u"This will install Tool 2.0 on your computer in the following folder:");
  EXPECT_EQ(welcome.more_instructions, u"When you are ready to install, click the arrow button.");
  EXPECT_TRUE(welcome.folder_visible);
  EXPECT_EQ(welcome.install_path, kProgram);
  EXPECT_TRUE(welcome.change_link_visible);
  EXPECT_EQ(welcome.change_link, u"Change");
  EXPECT_FALSE(welcome.back_visible);

  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_TRUE(Installed());
  EXPECT_TRUE(view.Rendered(WizardScreen::kInstalling, u"Installing Tool 2.0.\r\nPlease wait..."));
  const auto& finish = view.last();
  EXPECT_EQ(finish.title, u"Tool 2.0 has been successfully installed on your computer!");
  EXPECT_TRUE(finish.finish_visible);
  EXPECT_FALSE(finish.cancel_visible);
  EXPECT_FALSE(finish.next_visible);
  EXPECT_EQ(Ends([&] { controller.OnFinish(); }), ExitCode::kSuccess);
}

TEST_F(WizardFlowTest, LicenceAndAssociationScreensWithBackAndAgreement) {
  context.items.disclaimer.text = u"Terms of use\r\n";
  AddAssociation(u".abc", true);
  AddAssociation(u".ghi", false);
  AddAssociation(u".def", true);
  controller.Load();

  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kInformation);
  const auto& licence = view.last();
  EXPECT_EQ(licence.title, u"Tool 2.0\r\nLicense Agreement");
  EXPECT_EQ(licence.info_text, u"Terms of use\r\n");
  EXPECT_TRUE(licence.info_visible);
  EXPECT_FALSE(licence.folder_visible);
  EXPECT_EQ(licence.agree_text, u"I have read this, understand it, and agree to it");
  EXPECT_EQ(licence.disagree_text, u"I do not agree to this");
  EXPECT_TRUE(controller.NextLocked);
  EXPECT_FALSE(licence.next_enabled);

  EXPECT_EQ(Next(), std::nullopt);  // "I do not agree": nothing happens
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kInformation);
  controller.OnAgree(true);
  EXPECT_FALSE(controller.NextLocked);
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kAssociations);
  const auto& options = view.last();
  EXPECT_EQ(options.title, u"Tool 2.0\r\nAdditional Settings");
  EXPECT_EQ(options.instructions, u"Associate the following filetypes with this application:");
  ASSERT_EQ(options.associations.size(), 2u);
  EXPECT_EQ(options.associations[0].text, u".abc");
  EXPECT_EQ(options.associations[1].text, u".def");
  EXPECT_TRUE(options.associations[0].visible && options.associations[0].checked);

  controller.OnBack();
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kInformation);
  controller.OnAgree(false);
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kInformation);
  controller.OnBack();
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kWelcome);
  EXPECT_TRUE(view.last().folder_visible);
  EXPECT_FALSE(view.last().info_visible);

  EXPECT_EQ(Next(), std::nullopt);
  controller.OnAgree(true);
  EXPECT_EQ(Next(), std::nullopt);
  controller.OnAssociationCheck(1, false);
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_TRUE(Installed());
  const auto& associations = context.blocks.file_associations;
  EXPECT_EQ(associations[0].extension, u".abc");
  EXPECT_EQ(associations[1].extension, u".ghi");
  EXPECT_EQ(associations[2].extension, u".def<DISABLEDBYUSER>");
}

TEST_F(WizardFlowTest, AssociationsWithoutInformationGoBackToTheFolderScreen) {
  AddAssociation(u".abc", true);
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kAssociations);
  controller.OnBack();
  EXPECT_EQ(controller.WhichScreen, WizardScreen::kWelcome);
}

TEST_F(WizardFlowTest, AtMostEightAssociationBoxes) {
  for (const char16_t* extension : {u".a", u".b", u".c", u".d", u".e", u".f", u".g", u".h", u".i"}) {
    AddAssociation(extension, true);
  }
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  ASSERT_EQ(view.last().associations.size(), 8u);
  EXPECT_EQ(view.last().associations[7].text, u".h");
}

TEST_F(WizardFlowTest, TitlesBreakAfterShortNamesOnly) {
  struct Case {
    const char16_t* name;
    int16_t text_type;
    const char16_t* information_title;
    const char16_t* options_title;
  };
  const Case cases[] = {
      {u"Tool", 0, u"Tool 2.0\r\nLicense Agreement", u"Tool 2.0\r\nAdditional Settings"},
      {u"Tool", 1, u"Tool 2.0\r\nInformation", u"Tool 2.0\r\nAdditional Settings"},
      {u"A Very Long Program Name", 1, u"A Very Long Program Name 2.0 Information",
       u"A Very Long Program Name 2.0 Additional Settings"},
  };
  for (const auto& c : cases) {
    context.settings.NAME = c.name;
    context.items.disclaimer.text = u"Read me\r\n";
    context.items.disclaimer.TEXTTYPE = c.text_type;
    context.blocks.file_associations.clear();
    AddAssociation(u".abc", true);
    RecordingWizardView pages;
    ui::WizardController wizard(context, &pages);
    wizard.Load();
    wizard.OnNext();
    EXPECT_EQ(pages.last().title, c.information_title);
    wizard.OnAgree(true);
    wizard.OnNext();
    EXPECT_EQ(pages.last().title, c.options_title);
  }
}

TEST_F(WizardFlowTest, LicenceFileIsReadFromTheSetupFolder) {
  const uint8_t utf16[] = {0xFF, 0xFE, 'O', 0, 'n', 0, 'e', 0, '\r', 0, '\n', 0, 'T', 0, 'w', 0, 'o', 0};
  sim.files.WriteFile(u"D:\\Dist\\licence.txt", std::vector<uint8_t>(std::begin(utf16), std::end(utf16)));
  context.items.disclaimer.file = u"licence.txt";
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);
  EXPECT_EQ(view.last().info_text, u"One\r\nTwo\r\n");
}

TEST_F(WizardFlowTest, MissingOrUnreadableLicenceFileEndsWith26) {
  context.items.disclaimer.file = u"\\licence.txt";
  controller.Load();
  EXPECT_EQ(Next(), ExitCode::kLicenceUnreadable);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0],
            u"Note for developers: Make sure you are running your install from the created "
            u"distribution file and are not trying to just run Setup.exe by itself away from the "
            u"files it needs to operate.\r\n\r\nError: The license/disclaimer file specified for "
            u"this language cannot be found. You cannot install this program.");

  sim.files.WriteFile(u"D:\\Dist\\licence.txt", "text");
  sim.files.LockFile(u"D:\\Dist\\licence.txt");
  EXPECT_EQ(Next(), ExitCode::kLicenceUnreadable);
  EXPECT_EQ(Messages().back(),
            u"The file: D:\\Dist\\licence.txt that contains information about the program cannot "
            u"be accessed or is having trouble being read correctly.  You cannot install this "
            u"program.");
}

TEST_F(WizardFlowTest, FolderRefusedByTheFilePhaseReturnsToTheFolderScreen) {
  controller.Load();
  EXPECT_EQ(Next(), std::nullopt);  // the program's files are now in the folder
  RecordingWizardView pages;
  ui::WizardController again(context, &pages);
  again.Load();
  EXPECT_EQ(Ends([&] { again.OnNext(); }), std::nullopt);
  EXPECT_EQ(Messages().back(),
            u"Error: One or more of the files that need to be installed already exist in the folder "
            u"you selected. Please choose a different folder to install to.");
  EXPECT_EQ(again.WhichScreen, WizardScreen::kWelcome);
  EXPECT_TRUE(pages.last().next_visible);
  EXPECT_EQ(pages.last().progress, ui::WizardProgressStyle::kNone);
  EXPECT_FALSE(pages.last().busy);
}

}  // namespace
}  // namespace kvx::testing
