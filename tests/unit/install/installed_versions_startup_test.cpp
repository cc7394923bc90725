// Start-up searches for an installed version before it reads the rest of the
// definition: a blocking version ends the run there.
#include "tests/unit/startup/startup_fixture.h"

namespace kvx::testing {
namespace {

// The ASCII text of a UTF-16LE file with byte-order mark.
std::string AsciiOfUtf16(const std::string& bytes) {
  std::string ascii;
  for (size_t at = 2; at < bytes.size(); at += 2) ascii += bytes[at];
  return ascii;
}

TEST_F(StartupTest, AnInstalledNewerVersionEndsAVerySilentRunWithItsReason) {
  const std::u16string folder = u"C:\\Program Files (x86)\\Demo App 3.0";
  const std::u16string key =
      u"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo App 3.0";
  sim.files.MakeFolder(folder);
  sim.files.WriteFile(folder + u"\\unins000.exe", "MZ");
  auto& registry = sim.registry;
  registry.PutString(platform::RegistryRoot::kLocalMachine, key, u"DisplayName", u"Demo App 3.0");
  registry.PutString(platform::RegistryRoot::kLocalMachine, key, u"DisplayVersion", u"3.0");
  registry.PutString(platform::RegistryRoot::kLocalMachine, key, u"UninstallString",
                     u"\"" + folder + u"\\unins000.exe\"");
  EmbedDefinition();
  SetArguments(u"/VERYSILENT");
  EXPECT_EQ(Run(), ExitCode::kNewerVersionInstalled);
  EXPECT_TRUE(sim.ui.shown.empty());
  EXPECT_EQ(AsciiOfUtf16(TempFile(u"kvxreturnerror.dat"))
                .rfind("Another version of the software is already installed.\r\n", 0),
            0u);
}

}  // namespace
}  // namespace kvx::testing
