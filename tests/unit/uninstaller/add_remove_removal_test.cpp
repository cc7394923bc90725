// The Add/Remove Programs entry an install writes is removed by the uninstaller
// run over the data file the same install wrote, in whichever view it lies.
#include <gtest/gtest.h>

#include "install/add_remove_entry.h"
#include "install/uninstall_data.h"
#include "tests/unit/install/uninstall_fixture.h"
#include "uninstaller/uninstall_run.h"

namespace kvx::testing {
namespace {

using platform::RegistryRoot;
using platform::RegistryView;

// Written in upper case with no view; PhysicalPath maps it into the 32- or 64-bit location before
// HasKey looks.
constexpr char16_t kEntryKey[] =
    u"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\Tool 2.0";

class AddRemoveRemovalTest : public UninstallFixture {
 protected:
  // The data file is chosen before the entry and the data are written. The uninstaller path then
  // becomes the simulated module name, and a stub file is put there so RunUninstaller runs as that
  // program.
  void Install() {
    install::ChooseUninstallDataFile(context);
    install::WriteAddRemoveEntry(context);
    ASSERT_TRUE(install::WriteUninstallData(context));
    sim.system.module_file_name = context.records.UninstallerPath;
    sim.files.WriteFile(context.records.UninstallerPath, "MZ");
  }

  bool EntryIn(RegistryView view) const {
    return sim.registry.HasKey(RegistryRoot::kLocalMachine,
                               sim.registry.PhysicalPath(RegistryRoot::kLocalMachine, kEntryKey, view));
  }

  // The command line is the quoted uninstaller path, then the data file path, then /AUTO.
  uninstaller::UninstallExit Uninstall() {
    return uninstaller::RunUninstaller(
        sim.platform(), u"\"" + context.records.UninstallerPath + u"\" " +
                            context.records.UninstallDataPath + u" /AUTO");
  }
};

TEST_F(AddRemoveRemovalTest, UninstallRemovesTheEntryInTheViewItWasWrittenIn) {
  struct Case {
    const char* name;
    bool install64, statements64;
    RegistryView entry_view;
  } cases[] = {
      {"64BITMODE:2, statements in the 32-bit view", true, false, RegistryView::k64},
      {"64BITMODE:1", true, true, RegistryView::k64},
      {"32-bit install", false, false, RegistryView::k32},
  };
  for (const auto& c : cases) {
    // One fixture serves every case, so the registry lines recorded by the previous case are
    // cleared first.
    context.records.UninstallRegistryLines.clear();
    context.account.InstallScope = 1;
    context.settings.INSTALLAS64BIT = c.install64;
    context.settings.PROCESSREGISTRYAS64BIT = c.statements64;
    Install();
    // The entry lies in the 64-bit view whenever INSTALLAS64BIT is set, even when the registry
    // statements go to the 32-bit view.
    ASSERT_TRUE(EntryIn(c.entry_view))
        << c.name;
    EXPECT_EQ(Uninstall(), uninstaller::UninstallExit::kComplete) << c.name;
    EXPECT_FALSE(EntryIn(c.entry_view))
        << c.name;
    EXPECT_FALSE(sim.files.Exists(context.records.UninstallDataPath)) << c.name;
  }
}

}  // namespace
}  // namespace kvx::testing
