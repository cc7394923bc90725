#include "install/registry_phase.h"

#include "registry_phase_fixture.h"

namespace kvx::testing {
namespace {

using platform::RegistryView;
namespace rt = platform::reg_type;

TEST_F(RegistryPhaseTest, PhaseBracketsTheGroupsInOrderAndRestoresTheInstallView) {
  context.settings.INSTALLAS64BIT = true;  // statements stay 32-bit without PROCESSREGISTRYAS64BIT
  Add(context.items.registry.create_keys, u"HKEY_CURRENT_USER\\Software\\Demo");
  const int pumps = sim.ui.pump_count;
  install::RunRegistryPhase(context);
  EXPECT_EQ(NewLogLines(),
            (Lines{" - BEGIN Processing Registry", " - Processing Registry as 32-Bit",
                   " - BEGIN Processing Registry DeleteValue Statements",
                   " - END Processing Registry DeleteValue Statements",
                   " - BEGIN Processing Registry DeleteKey Statements",
                   " - END Processing Registry DeleteKey Statements",
                   " - BEGIN Processing Registry CreateKey Statements",
                   " - CREATEKEY:HKEY_CURRENT_USER\\Software\\Demo [32-bit registry]",
                   " - Success", " - END Processing Registry CreateKey Statements",
                   " - BEGIN Processing Registry SetKeyValue Statements",
                   " - END Processing Registry SetKeyValue Statements",
                   " - END Processing Registry", ""}));
  EXPECT_EQ(context.CurrentRegistryView, RegistryView::k64);
  EXPECT_GT(sim.ui.pump_count, pumps);
}

TEST_F(RegistryPhaseTest, PhaseReportsTheStatementView) {
  UseStatementView64();
  install::RunRegistryPhase(context);
  EXPECT_EQ(NewLogLines().at(1), " - Processing Registry as 64-Bit");
}

// Where a statement runs and which tag its undo record carries.
TEST_F(RegistryPhaseTest, StatementViewFollowsPrefixWindowsAndSetting) {
  struct Case {
    int16_t view;
    bool windows64, statement_view64;
    const char* tag;
    const char16_t* physical;
  } cases[] = {
      {0, true, false, "[32BIT]", u"SOFTWARE\\WOW6432Node\\Demo"},
      {0, true, true, "[64BIT]", u"SOFTWARE\\Demo"},
      {64, true, false, "[64BIT]", u"SOFTWARE\\Demo"},
      {32, true, true, "[32BIT]", u"SOFTWARE\\WOW6432Node\\Demo"},
      {64, false, false, "[32BIT]", u"SOFTWARE\\Demo"},
  };
  for (const auto& c : cases) {
    sim::SimWindows windows;
    EngineContext fresh{windows.platform()};
    fresh.system.Is64BitWindows = c.windows64;
    windows.registry.SetWindows64(c.windows64);
    fresh.settings.INSTALLAS64BIT = fresh.settings.PROCESSREGISTRYAS64BIT = c.statement_view64;
    fresh.items.registry.create_keys.push_back({});
    fresh.items.registry.create_keys.back().key_path = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo";
    fresh.items.registry.create_keys.back().view = c.view;
    install::ProcessCreateKeyStatements(fresh);
    EXPECT_TRUE(windows.registry.HasKey(kMachine, c.physical)) << c.view << c.windows64;
    ASSERT_EQ(fresh.records.UninstallRegistryLines.size(), 1u);
    EXPECT_EQ(text::ToUtf8(fresh.records.UninstallRegistryLines[0]),
              std::string("DELETEKEY:") + c.tag + "HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo");
  }
}

TEST_F(RegistryPhaseTest, DeleteValueRecordsTheOldValue) {
  const Text key = u"SOFTWARE\\WOW6432Node\\Demo";
  sim.registry.PutString(kMachine, key, u"Text", u"abc ");
  sim.registry.PutDword(kMachine, key, u"Number", 0xFFFFFFFB);
  sim.registry.Put(kMachine, key, u"Binary", {rt::kBinary, {1, 2}});
  sim.registry.PutString(kMachine, key, u"", u"default");
  auto& list = context.items.registry.delete_values;
  for (const char16_t* name : {u"Text", u"Number", u"Binary", u"", u"Missing"}) {
    Add(list, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo").value_name = name;
  }
  Add(list, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\None").value_name = u"V";
  install::ProcessDeleteValueStatements(context);
  const std::string stmt = " - DELETEVALUE:HKEY_LOCAL_MACHINE\\SOFTWARE\\";
  EXPECT_EQ(NewLogLines(),
            (Lines{stmt + "Demo<VALUE>Text [32-bit registry]", " - Success",
                   stmt + "Demo<VALUE>Number [32-bit registry]", " - Success",
                   stmt + "Demo<VALUE>Binary [32-bit registry]", " - Success",
                   stmt + "Demo<VALUE> [32-bit registry]", " - Success",
                   stmt + "Demo<VALUE>Missing [32-bit registry]", " - Failed (Error #2)",
                   stmt + "None<VALUE>V [32-bit registry]", " - Failed (Error #6)"}));
  const std::string rec = "SETKEYVALUE:[32BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo<VALUE>";
  EXPECT_EQ(Records(), (Lines{rec + "Text<TO>abc", rec + "Number<TO>-5<TYPE>DWORD",
                              rec + "Binary<TO>", rec + "<TO>default"}));
  EXPECT_FALSE(sim.registry.Get(kMachine, key, u"Text"));
}

TEST_F(RegistryPhaseTest, DeleteKeyRecordsItsRecreation) {
  UseStatementView64();
  sim.registry.PutString(kMachine, u"SOFTWARE\\Demo\\Leaf", u"V", u"x");
  sim.registry.PutString(kMachine, u"SOFTWARE\\Parent\\Child", u"V", u"x");
  sim.registry.PutString(kUser, u"TopLevel", u"V", u"x");
  auto& list = context.items.registry.delete_keys;
  Add(list, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Leaf");
  Add(list, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Parent");
  Add(list, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing\\Leaf");
  Add(list, u"HKEY_CURRENT_USER\\TopLevel");
  install::ProcessDeleteKeyStatements(context);
  EXPECT_EQ(NewLogLines(),
            (Lines{" - DELETEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Leaf [64-bit registry]",
                   " - Success",
                   " - DELETEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\Parent [64-bit registry]",
                   " - Failed (Error #5)",
                   " - DELETEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing\\Leaf [64-bit registry]",
                   " - Failed (Error #6)",
                   " - DELETEKEY:HKEY_CURRENT_USER\\TopLevel [64-bit registry]", " - Success"}));
  EXPECT_EQ(Records(), (Lines{"CREATEKEY:[64BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo\\Leaf",
                              "CREATEKEY:[64BIT]HKEY_CURRENT_USER\\TopLevel"}));
  EXPECT_FALSE(sim.registry.HasKey(kMachine, u"SOFTWARE\\Demo\\Leaf"));
  EXPECT_FALSE(sim.registry.HasKey(kUser, u"TopLevel"));
  EXPECT_TRUE(sim.registry.HasKey(kMachine, u"SOFTWARE\\Parent\\Child"));
}

// A statement marked for the other view deletes the key in that view, the
// one its undo record names, never the same-named key of the default view.
TEST_F(RegistryPhaseTest, DeleteKeyActsInTheViewTheStatementNames) {
  sim.registry.PutString(kMachine, u"SOFTWARE\\Demo", u"V", u"64");
  sim.registry.PutString(kMachine, u"SOFTWARE\\WOW6432Node\\Demo", u"V", u"32");
  Add(context.items.registry.delete_keys, u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo", 64);
  install::ProcessDeleteKeyStatements(context);
  EXPECT_FALSE(sim.registry.HasKey(kMachine, u"SOFTWARE\\Demo"));
  EXPECT_TRUE(sim.registry.HasKey(kMachine, u"SOFTWARE\\WOW6432Node\\Demo"));
  EXPECT_EQ(Records(), (Lines{"CREATEKEY:[64BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo"}));
}

TEST_F(RegistryPhaseTest, CreateKeyRecordsEveryNewLevelShallowestFirst) {
  sim.registry.PutString(kUser, u"Software\\Old", u"V", u"x");
  auto& list = context.items.registry.create_keys;
  Add(list, u"HKEY_CURRENT_USER\\Software\\A\\B");
  Add(list, u"HKEY_CURRENT_USER\\Software\\Old");
  Add(list, u"HKEY_CURRENT_USER\\Software\\Kept\\Sub").keep = true;
  Add(list, u"HKLM\\Software\\X", definition::kRegistryView64);
  install::ProcessCreateKeyStatements(context);
  EXPECT_EQ(NewLogLines(),
            (Lines{" - CREATEKEY:HKEY_CURRENT_USER\\Software\\A\\B [32-bit registry]", " - Success",
                   " - CREATEKEY:HKEY_CURRENT_USER\\Software\\Old [32-bit registry]",
                   " - Failed (key already exists)",
                   " - CREATEKEY:HKEY_CURRENT_USER\\Software\\Kept\\Sub [32-bit registry]",
                   " - Success - Note: This item was specified by the install creator to NOT be "
                   "removed during uninstall.",
                   " - CREATEKEY:HKLM\\Software\\X [64-bit registry]", " - Success"}));
  EXPECT_EQ(Records(), (Lines{"DELETEKEY:[32BIT]HKEY_CURRENT_USER\\Software\\A",
                              "DELETEKEY:[32BIT]HKEY_CURRENT_USER\\Software\\A\\B",
                              "DELETEKEY:[64BIT]HKEY_LOCAL_MACHINE\\HKLM",
                              "DELETEKEY:[64BIT]HKEY_LOCAL_MACHINE\\HKLM\\Software",
                              "DELETEKEY:[64BIT]HKEY_LOCAL_MACHINE\\HKLM\\Software\\X"}));
  EXPECT_TRUE(sim.registry.HasKey(kUser, u"Software\\Kept\\Sub"));
  EXPECT_TRUE(sim.registry.HasKey(kMachine, u"HKLM\\Software\\X"));
}

TEST_F(RegistryPhaseTest, CreateKeyFailureIsLoggedWithoutRecord) {
  sim.registry.DenyAccess(kUser, u"Software\\Locked");
  Add(context.items.registry.create_keys, u"HKEY_CURRENT_USER\\Software\\Locked\\Sub");
  install::ProcessCreateKeyStatements(context);
  EXPECT_EQ(NewLogLines().at(1), " - Failed (Error #5)");
  EXPECT_TRUE(Records().empty());
}

TEST_F(RegistryPhaseTest, ClassesRootAsksForAShellUpdateEvenWhenFailing) {
  Add(context.items.registry.delete_keys, u"HKEY_CLASSES_ROOT\\.none\\x");
  install::ProcessDeleteKeyStatements(context);
  EXPECT_EQ(NewLogLines().at(1), " - Failed (Error #6)");
  EXPECT_TRUE(context.settings.ShellUpdateDue);
}

}  // namespace
}  // namespace kvx::testing
