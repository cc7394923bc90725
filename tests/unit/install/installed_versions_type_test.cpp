// What each kind of definition makes of the installed versions it meets, in a
// very silent run (which never stops for a question).
#include "tests/unit/install/installed_versions_fixture.h"

namespace kvx::testing {
namespace {

enum class Scenario { kNothing, kSameVersion, kOlderListed, kOlderUnlisted, kNewer, kForeign };

struct Case {
  const char* name;
  const char16_t* type;
  Scenario scenario;
  int exit_code;  // -1: the run goes on
  const char16_t* found_version;
};

constexpr int kGoesOn = -1;

const Case kCases[] = {
    {"application, nothing", u"Application", Scenario::kNothing, kGoesOn, u""},
    {"application, same", u"Application", Scenario::kSameVersion, 12, u""},
    {"application, older listed", u"Application", Scenario::kOlderListed, 36, u""},
    {"application, older unlisted", u"Application", Scenario::kOlderUnlisted, 36, u""},
    {"application, newer", u"Application", Scenario::kNewer, 36, u""},
    {"application, foreign", u"Application", Scenario::kForeign, 36, u""},
    {"upgrade support, nothing", u"ApplicationWithUpgradeSupport", Scenario::kNothing, kGoesOn,
     u""},
    {"upgrade support, same", u"ApplicationWithUpgradeSupport", Scenario::kSameVersion, 12, u""},
    {"upgrade support, older listed", u"ApplicationWithUpgradeSupport", Scenario::kOlderListed,
     kGoesOn, u"Demo App 1.0"},
    {"upgrade support, older unlisted", u"ApplicationWithUpgradeSupport", Scenario::kOlderUnlisted,
     36, u""},
    {"upgrade support, newer", u"ApplicationWithUpgradeSupport", Scenario::kNewer, 36, u""},
    {"upgrade support, foreign", u"ApplicationWithUpgradeSupport", Scenario::kForeign, kGoesOn,
     u""},
    {"upgrade only, nothing", u"UpgradeOnly", Scenario::kNothing, kGoesOn, u""},
    {"upgrade only, same", u"UpgradeOnly", Scenario::kSameVersion, 12, u""},
    {"upgrade only, older listed", u"UpgradeOnly", Scenario::kOlderListed, kGoesOn,
     u"Demo App 1.0"},
    {"upgrade only, older unlisted", u"UpgradeOnly", Scenario::kOlderUnlisted, 36, u""},
    {"upgrade only, newer", u"UpgradeOnly", Scenario::kNewer, 36, u""},
    {"upgrade only, foreign", u"UpgradeOnly", Scenario::kForeign, kGoesOn, u""},
    {"patch, nothing", u"Patch", Scenario::kNothing, kGoesOn, u""},
    {"patch, same", u"Patch", Scenario::kSameVersion, kGoesOn, u""},
    {"patch, older listed", u"Patch", Scenario::kOlderListed, kGoesOn, u"Demo App 1.0"},
    {"patch, older unlisted", u"Patch", Scenario::kOlderUnlisted, kGoesOn, u""},
    {"patch, newer", u"Patch", Scenario::kNewer, kGoesOn, u""},
    {"patch, foreign", u"Patch", Scenario::kForeign, kGoesOn, u""},
};

std::optional<Installation> InstallationOf(Scenario scenario) {
  switch (scenario) {
    case Scenario::kNothing:
      return std::nullopt;
    case Scenario::kSameVersion:
      return Installation{u"Demo App 2.0", u"2.0"};
    case Scenario::kOlderListed:
      return Installation{u"Demo App 1.0", u"1.0"};
    case Scenario::kOlderUnlisted:
      return Installation{u"Demo App 0.9", u"0.9"};
    case Scenario::kNewer:
      return Installation{u"Demo App 3.0", u"3.0"};
    case Scenario::kForeign: {
      Installation foreign{u"Demo App 1.0", u"1.0"};
      foreign.own = false;
      return foreign;
    }
  }
  return std::nullopt;
}

TEST(InstalledVersions, EachDeclaredTypeMeetsEachInstalledVersion) {
  for (const Case& c : kCases) {
    InstalledWorld world;
    world.context.settings.DeclaredType = c.type;
    world.context.settings.RunMode = RunMode::kVerySilent;
    if (auto installed = InstallationOf(c.scenario)) world.Install(*installed);
    const auto ended = world.Find();
    EXPECT_EQ(ended ? static_cast<int>(*ended) : kGoesOn, c.exit_code) << c.name;
    EXPECT_EQ(text::ToUtf8(world.context.settings.FoundVersion), text::ToUtf8(c.found_version))
        << c.name;
    EXPECT_TRUE(world.sim.ui.shown.empty()) << c.name;
    EXPECT_EQ(world.sim.files.Exists(u"C:\\Temp\\kvxreturnerror.dat"), ended.has_value()) << c.name;
  }
}

TEST(InstalledVersions, RefusalsLeaveTheirReasonForTheCaller) {
  struct Refused {
    Scenario scenario;
    const char* reason;
  };
  for (const Refused& r :
       {Refused{Scenario::kSameVersion,
                "This appears to already have been installed on your computer."},
        Refused{Scenario::kNewer, "Another version of the software is already installed."}}) {
    InstalledWorld world;
    world.context.settings.RunMode = RunMode::kVerySilent;
    world.Install(*InstallationOf(r.scenario));
    world.Find();
    const auto lines = world.ReturnErrorLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(text::ToUtf8(lines[0]), r.reason);
    EXPECT_EQ(text::ToUtf8(lines[3]), text::ToUtf8(world.context.settings.MessageText));
  }
}

}  // namespace
}  // namespace kvx::testing
