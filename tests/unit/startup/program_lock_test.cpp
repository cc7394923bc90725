#include "startup/program_lock.h"

#include "startup_fixture.h"

namespace kvx::testing {
namespace {

// 64-bit FNV-1a of "DEMO APP" as UTF-16LE bytes, worked out independently.
constexpr char16_t kDemoAppLock[] = u"Global\\KVXSetup-3692BC3EC16B734F";

TEST(ProgramLockNameTest, NamesTheProgramWithoutRegardToCaseAndPerScope) {
  sim::SimWindows sim;
  EngineContext context(sim.platform());
  struct Case {
    const char16_t* name;
    int scope;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"Demo App", 1, kDemoAppLock},
      {u" demo APP\t", 1, kDemoAppLock},
      {u"Demo App", 2, u"Local\\KVXSetup-3692BC3EC16B734F"},
  };
  for (const Case& c : cases) {
    context.settings.NAME = c.name;
    context.account.InstallScope = c.scope;
    EXPECT_EQ(startup::ProgramLockName(context), c.expected) << text::ToUtf8(c.name);
  }
  // A name Windows could not take as it is (a backslash, any length) still
  // gives a valid object name.
  context.settings.NAME = u"Tools\\Demo " + text::Text(400, u'x');
  context.account.InstallScope = 1;
  const text::Text name = startup::ProgramLockName(context);
  EXPECT_EQ(name.size(), 32u);
  EXPECT_EQ(name.find(u'\\', 7), text::npos);
}

class ProgramLockTest : public StartupTest {
 protected:
  ProgramLockTest() {
    EmbedDefinition();
    SetArguments(u"/VERYSILENT");
  }
};

TEST_F(ProgramLockTest, ASecondEngineWaitsBrieflyThenEndsWith1618) {
  for (bool other_account : {false, true}) {
    sim.processes.OwnMutexElsewhere(kDemoAppLock, other_account);
    const uint64_t slept_before = sim.clock.slept_total;
    EXPECT_EQ(static_cast<uint32_t>(Run()), 1618u) << other_account;
    EXPECT_GE(sim.clock.slept_total - slept_before, 5000u);
    EXPECT_LT(sim.clock.slept_total - slept_before, 10000u);
    EXPECT_TRUE(sim.ui.shown.empty());
    const auto reason = Utf16LeToUtf8(TempFile(u"kvxreturnerror.dat"));
    EXPECT_NE(reason.find("Another setup of Demo App is running."), std::string::npos) << reason;
    EXPECT_FALSE(sim.files.Exists(u"C:\\Program Files (x86)\\Demo App 1.0"));
    sim.processes.ReleaseMutexElsewhere(kDemoAppLock);
  }
}

TEST_F(ProgramLockTest, TheEngineHoldsItsProgramsLockWhileItInstalls) {
  // Another program's install does not stand in the way.
  sim.processes.OwnMutexElsewhere(u"Global\\KVXSetup-0000000000000000");
  EXPECT_EQ(Run(), ExitCode::kSuccess) << Utf16LeToUtf8(TempFile(u"kvxreturnerror.dat"));
  EXPECT_TRUE(sim.files.Exists(u"C:\\Program Files (x86)\\Demo App 1.0\\app.exe"));
  EXPECT_TRUE(sim.processes.NamedMutexExists(kDemoAppLock));
}

TEST_F(ProgramLockTest, AnInteractiveSecondEngineShowsTheMessage) {
  SetArguments(u"");
  sim.processes.OwnMutexElsewhere(kDemoAppLock);
  EXPECT_EQ(static_cast<uint32_t>(Run()), 1618u);
  ASSERT_FALSE(sim.ui.shown.empty());
  EXPECT_NE(sim.ui.shown.back().message.find(u"Another setup of Demo App is running."),
            text::npos);
}

}  // namespace
}  // namespace kvx::testing
