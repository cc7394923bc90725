#include "fileio/text_encoding.h"
#include "startup_fixture.h"

namespace kvx::testing {
namespace {

constexpr char16_t kParked[] = u"C:\\Users\\User\\AppData\\Local\\Temp\\KVXUpgradeTemp";

class UpgradeRecoveryTest : public StartupTest {
 protected:
  void Park(std::string_view first_line) {
    sim.files.WriteFile(std::u16string(kParked) + u"\\upgfilelist.dat",
                        std::string(first_line) + "\r\nC:\\App\\data.db\r\n");
    sim.files.WriteFile(std::u16string(kParked) + u"\\1", "data");
  }
};

TEST_F(UpgradeRecoveryTest, ParkedDataIsPutBackAndSetupGoesOn) {
  EmbedDefinition();
  sim.files.WriteFile(std::u16string(kParked) + u"\\upgfilelist.dat",
                      "Demo App 1.0\r\n" + text::ToUtf8(kParked) +
                          "\\1.dat<TO>C:\\Apps\\New\\data.db<ORIGSOURCE>C:\\App\\data.db\r\n");
  sim.files.WriteFile(std::u16string(kParked) + u"\\1.dat", "data");
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  EXPECT_EQ(sim.files.ReadText(u"C:\\App\\data.db"), "data");
  EXPECT_FALSE(sim.files.Exists(kParked));
  EXPECT_TRUE(sim.ui.shown.empty());
  // The recovery happens before the install log exists; the log tells it.
  const auto log = sim.files.ReadText(u"C:\\Dist\\Install Log-DemoApp.txt");
  EXPECT_NE(log.find("Interrupted upgrade: a previous upgrade installation left data in an "
                     "intermediate state in C:\\Users\\User\\AppData\\Local\\Temp\\KVXUpgradeTemp"),
            std::string::npos);
  EXPECT_NE(log.find(" - Interrupted upgrade: the data was put back to its original locations"),
            std::string::npos);
}

TEST_F(UpgradeRecoveryTest, FailedRecoveryInAVerySilentRunEndsWithAnErrorAndNoBox) {
  EmbedDefinition();
  Park("Demo App 1.0");
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kUpgradeUninstallerCrashed);
  EXPECT_TRUE(sim.ui.shown.empty()) << "no one could answer a box";
  const auto bytes = sim.files.ReadFile(u"C:\\Users\\User\\AppData\\Local\\Temp\\kvxreturnerror.dat");
  const auto returned = fileio::BytesToText(bytes, fileio::kDetect, nullptr, sim.system);
  EXPECT_EQ(returned.rfind(u"Important: A previous upgrade installation failed but left behind some "
                           u"important data in an intermediate state.  An attempted reversal was "
                           u"NOT successful",
                           0),
            0u);
  EXPECT_TRUE(sim.files.Exists(std::u16string(kParked) + u"\\1")) << "parked data is kept";
}

TEST_F(UpgradeRecoveryTest, InteractiveRunsAnnounceTheAttemptFirst) {
  EmbedDefinition();
  Park("Demo App 1.0");
  EXPECT_EQ(Run(), ExitCode::kUpgradeUninstallerCrashed);
  ASSERT_EQ(sim.ui.shown.size(), 2u);
  EXPECT_NE(sim.ui.shown[0].message.find(u"Setup is going to try to restore"), std::u16string::npos);
  EXPECT_EQ(sim.ui.shown[1].message.rfind(u"The attempted upgrade reversal was NOT successful", 0),
            0u);
  EXPECT_NE(sim.ui.shown[1].message.find(std::u16string(u"located at: ") + kParked +
                                         u". Inside that folder"),
            std::u16string::npos);
}

TEST_F(UpgradeRecoveryTest, ParkedDataOfAnotherProgramOrVersionIsLeftAlone) {
  EmbedDefinition();
  int run = 0;
  for (const char* other : {"Demo App 0.9", "Other App 1.0", "Demo App1.0"}) {
    Park(other);
    ForgetInstall(u"Demo App 1.0");
    // Each run installs: a folder of its own, so no run finds another's files.
    SetArguments(u"/VERYSILENT /D=C:\\Apps\\Demo App " + text::FromInt(++run));
    EXPECT_EQ(Run(), ExitCode::kSuccess) << other;
    EXPECT_TRUE(sim.ui.shown.empty()) << other;
  }
}

}  // namespace
}  // namespace kvx::testing
