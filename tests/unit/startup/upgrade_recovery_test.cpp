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

TEST_F(UpgradeRecoveryTest, ParkedDataOfThisProgramIsReportedAndTheRunEnds) {
  EmbedDefinition();
  Park("Demo App 1.0");
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  ASSERT_EQ(sim.ui.shown.size(), 1u) << "the failure shows even in very silent runs";
  const auto& message = sim.ui.shown[0].message;
  EXPECT_EQ(message.rfind(u"Important: A previous upgrade installation failed", 0), 0u);
  EXPECT_NE(message.find(std::u16string(u"located at: ") + kParked + u". Inside that folder"),
            std::u16string::npos);
  EXPECT_TRUE(sim.files.Exists(std::u16string(kParked) + u"\\1")) << "parked data is kept";
}

TEST_F(UpgradeRecoveryTest, InteractiveRunsAnnounceTheAttemptFirst) {
  EmbedDefinition();
  Park("Demo App 1.0");
  EXPECT_EQ(Run(), ExitCode::kSuccess);
  ASSERT_EQ(sim.ui.shown.size(), 2u);
  EXPECT_NE(sim.ui.shown[0].message.find(u"Setup is going to try to restore"), std::u16string::npos);
  EXPECT_EQ(sim.ui.shown[1].message.rfind(u"The attempted upgrade reversal was NOT successful", 0),
            0u);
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
