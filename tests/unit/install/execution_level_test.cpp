#include "core/run_decisions.h"
#include "install/execution_level.h"

#include "run_program_fixture.h"

namespace kvx::testing {
namespace {

constexpr char16_t kApp[] = u"C:\\Dist\\app.exe";

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Manifest(std::string_view level_attribute) {
  return "<assembly><trustInfo><security><requestedPrivileges>\r\n<requestedExecutionLevel " +
         std::string(level_attribute) +
         " uiAccess=\"false\"/>\r\n</requestedPrivileges></security></trustInfo>"
         "<!-- requireAdministrator --></assembly>";
}

class ExecutionLevelTest : public RunProgramTest {
 protected:
  ExecutionLevelTest() { sim.files.WriteFile(kApp, "MZ"); }
  void Embed(std::string_view manifest) { sim.system.SetModuleResource(kApp, 24, 1, Bytes(manifest)); }
  void External(std::string_view manifest) {
    sim.files.WriteFile(Text(kApp) + u".manifest", std::string(manifest));
  }
  Text Level() { return install::GetRequestedExecutionLevel(context, kApp); }
};

TEST_F(ExecutionLevelTest, ExternalManifestTakesTheFirstLevelInsideTheElement) {
  struct Case {
    const char* attributes;
    const char16_t* level;
  } cases[] = {
      {"level=\"requireAdministrator\"", u"requireAdministrator"},
      {"Level='HighestAvailable'", u"highestAvailable"},
      {"level=\"asInvoker\"", u"asInvoker"},
      {"level=\"asInvoker-or-highestAvailable\"", u"asInvoker"},
      {"", u""},  // the comment after the element does not count
  };
  for (const auto& c : cases) {
    External(Manifest(c.attributes));
    EXPECT_EQ(Level(), c.level) << c.attributes;
  }
}

TEST_F(ExecutionLevelTest, EmbeddedManifestWhenNoExternalOneDecides) {
  Embed(Manifest("level=\"requireAdministrator\""));
  EXPECT_EQ(Level(), u"requireAdministrator");
  // Inside the embedded manifest the strongest named level wins.
  Embed(Manifest("level=\"asInvoker-or-highestAvailable\""));
  EXPECT_EQ(Level(), u"highestAvailable");
  External(Manifest("level=\"asInvoker\""));
  EXPECT_EQ(Level(), u"asInvoker");
}

TEST_F(ExecutionLevelTest, NoManifestOrAnOversizedOneGivesNothing) {
  EXPECT_EQ(Level(), u"");
  std::string huge = Manifest("level=\"requireAdministrator\"");
  huge.resize(100001, ' ');
  Embed(huge);
  EXPECT_EQ(Level(), u"");
}

TEST_F(ExecutionLevelTest, OpenProgramAskingForAdministratorRequiresElevation) {
  Embed(Manifest("level=\"requireAdministrator\""));
  context.settings.OPENPROGRAM = u"C:\\Dist\\app.exe /start now";
  install::DetectOpenProgramLevel(context);
  EXPECT_EQ(context.settings.OpenProgramLevel, u"requireAdministrator");
  EXPECT_TRUE(RequiresElevatedAdmin(context.settings));
}

TEST_F(ExecutionLevelTest, OpenProgramWithoutManifestLeavesElevationAlone) {
  context.settings.OPENPROGRAM = u"\"C:\\Dist\\app.exe\" /start";
  install::DetectOpenProgramLevel(context);
  EXPECT_EQ(context.settings.OpenProgramLevel, u"");
  EXPECT_FALSE(RequiresElevatedAdmin(context.settings));

  External(Manifest("level=\"asInvoker\""));
  install::DetectOpenProgramLevel(context);
  EXPECT_EQ(context.settings.OpenProgramLevel, u"asInvoker");
  EXPECT_FALSE(RequiresElevatedAdmin(context.settings));
}

}  // namespace
}  // namespace kvx::testing
