#include "install/integrations.h"

#include "registry_phase_fixture.h"

namespace kvx::testing {
namespace {

using definition::FileAssociation;

class AssociationsTest : public RegistryPhaseTest {
 protected:
  void Associate(Text extension, Text program, Text icon) {
    context.blocks.file_associations.push_back({std::move(extension), std::move(program),
                                                std::move(icon), false});
  }

  // Each statement as "CREATE key" or "SET line", create keys first.
  Lines Statements() {
    Lines lines;
    for (const auto& s : context.items.registry.create_keys) {
      lines.push_back("CREATE " + text::ToUtf8(s.key_path));
    }
    for (const auto& s : context.items.registry.set_values) {
      lines.push_back("SET " + text::ToUtf8(s.line));
    }
    return lines;
  }
};

TEST_F(AssociationsTest, EachAssociationNamesItsClassCommandAndIcon) {
  struct Case {
    bool admin;
    const char16_t *extension, *program, *icon;
    Lines expected;
  } cases[] = {
      {true, u".abc", u"\"C:\\Apps\\Demo\\demo.exe\"", u"C:\\Apps\\Demo\\demo.ico",
       {"CREATE HKEY_CLASSES_ROOT\\.abc", "CREATE HKEY_CLASSES_ROOT\\fileabc\\shell\\open\\command",
        "CREATE HKEY_CLASSES_ROOT\\fileabc\\DefaultIcon",
        "SET HKEY_CLASSES_ROOT\\.abc<VALUE><TO>fileabc",
        "SET HKEY_CLASSES_ROOT\\fileabc\\shell\\open\\command<VALUE><TO>"
        "\"C:\\Apps\\Demo\\demo.exe\" \"%1\"",
        "SET HKEY_CLASSES_ROOT\\fileabc\\DefaultIcon<VALUE><TO>C:\\Apps\\Demo\\demo.ico"}},
      // A command that already places the file is kept as written.
      {false, u".tar.gz", u"C:\\Apps\\view.exe /open \"%1\" /ro", u"C:\\Apps\\view.exe,1",
       {"CREATE HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\.tar.gz",
        "CREATE HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\filetar.gz\\shell\\open\\command",
        "CREATE HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\filetar.gz\\DefaultIcon",
        "SET HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\.tar.gz<VALUE><TO>filetar.gz",
        "SET HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\filetar.gz\\shell\\open\\command<VALUE><TO>"
        "C:\\Apps\\view.exe /open \"%1\" /ro",
        "SET HKEY_CURRENT_USER\\SOFTWARE\\CLASSES\\filetar.gz\\DefaultIcon<VALUE><TO>"
        "C:\\Apps\\view.exe,1"}},
  };
  for (const auto& c : cases) {
    context.items.registry = {};
    context.blocks.file_associations.clear();
    context.account.IsAdmin = c.admin;
    Associate(c.extension, c.program, c.icon);
    install::AddAssociationStatements(context);
    EXPECT_EQ(Statements(), c.expected) << text::ToUtf8(c.extension);
    for (const auto& s : context.items.registry.set_values) {
      EXPECT_EQ(s.value_name, u"");
      EXPECT_EQ(s.type, u"STRING");
      EXPECT_EQ(s.view, definition::kRegistryViewDefault);
      EXPECT_FALSE(s.condition.has_value());
      EXPECT_FALSE(s.keep);
    }
  }
}

TEST_F(AssociationsTest, ProgramAndHelpTypesAndDeclinedOnesAreNeverAssociated) {
  const char16_t* skipped[] = {u".exe", u".DLL", u".com", u".chm", u".comx", u".dllx",
                               u".mycom", u".Exe2", u".txt<DISABLEDBYUSER>"};
  for (const char16_t* extension : skipped) Associate(extension, u"C:\\a.exe", u"C:\\a.exe");
  Associate(u".kvx", u"C:\\a.exe", u"C:\\a.exe");
  install::AddAssociationStatements(context);
  Lines expected;
  for (const char16_t* extension : skipped) {
    expected.push_back(" - File Association disabled for filetype: " + text::ToUtf8(extension));
  }
  EXPECT_EQ(NewLogLines(), expected);
  ASSERT_EQ(context.items.registry.create_keys.size(), 3u);
  EXPECT_EQ(context.items.registry.create_keys[0].key_path, u"HKEY_CLASSES_ROOT\\.kvx");
}

// The definition's own statements come first; an association that would not
// fit whole is left out rather than half made.
TEST_F(AssociationsTest, AssociationsFollowTheDefinitionsStatementsWhileTheyFit) {
  auto& creates = context.items.registry.create_keys;
  creates.resize(definition::kMaxRegistryStatementsPerKind - 3);
  creates[0].key_path = u"HKEY_CURRENT_USER\\Software\\Own";
  Associate(u".one", u"C:\\a.exe", u"C:\\a.exe");
  Associate(u".two", u"C:\\a.exe", u"C:\\a.exe");
  install::AddAssociationStatements(context);
  EXPECT_EQ(creates.size(), definition::kMaxRegistryStatementsPerKind);
  EXPECT_EQ(creates[0].key_path, u"HKEY_CURRENT_USER\\Software\\Own");
  EXPECT_EQ(creates.back().key_path, u"HKEY_CLASSES_ROOT\\fileone\\DefaultIcon");
  EXPECT_EQ(context.items.registry.set_values.size(), 3u);
  EXPECT_EQ(NewLogLines(),
            Lines{" - File Association not added (no room for more registry statements): .two"});
}

// Through the registry phase: the class root merges the machine's classes,
// where an administrator's association lands, and the undo records name
// every key and value the association brought.
TEST_F(AssociationsTest, RegistryPhaseWritesTheAssociationWithItsUndoRecords) {
  sim.registry.PutString(kMachine, u"SOFTWARE\\Classes\\.old", u"", u"OtherApp.Document");
  Associate(u".kvx", u"\"C:\\Apps\\kvx.exe\"", u"C:\\Apps\\kvx.exe");
  Associate(u".old", u"C:\\Apps\\kvx.exe %1", u"C:\\Apps\\kvx.exe");
  install::AddAssociationStatements(context);
  install::RunRegistryPhase(context);
  EXPECT_EQ(sim.registry.GetString(kMachine, u"SOFTWARE\\Classes\\.kvx", u""), u"filekvx");
  EXPECT_EQ(sim.registry.GetString(kMachine, u"SOFTWARE\\Classes\\filekvx\\shell\\open\\command", u""),
            u"\"C:\\Apps\\kvx.exe\" \"%1\"");
  EXPECT_EQ(sim.registry.GetString(kMachine, u"SOFTWARE\\Classes\\.old", u""), u"fileold");
  EXPECT_TRUE(context.settings.ShellUpdateDue);  // the shell hears of the new association
  const Lines records = Records();
  for (const char* expected : {
           "DELETEKEY:[32BIT]HKEY_CLASSES_ROOT\\.kvx",
           "DELETEKEY:[32BIT]HKEY_CLASSES_ROOT\\filekvx",
           "DELETEKEY:[32BIT]HKEY_CLASSES_ROOT\\filekvx\\shell\\open\\command",
           "DELETEKEY:[32BIT]HKEY_CLASSES_ROOT\\filekvx\\DefaultIcon",
           "DELETEVALUE:[32BIT]HKEY_CLASSES_ROOT\\.kvx<VALUE>",
           "DELETEVALUE:[32BIT]HKEY_CLASSES_ROOT\\filekvx\\shell\\open\\command<VALUE>",
           // An extension another program had is handed back to it.
           "SETKEYVALUE:[32BIT]HKEY_CLASSES_ROOT\\.old<VALUE><TO>OtherApp.Document",
       }) {
    EXPECT_NE(std::find(records.begin(), records.end(), expected), records.end()) << expected;
  }
  EXPECT_EQ(std::find(records.begin(), records.end(), "DELETEKEY:[32BIT]HKEY_CLASSES_ROOT\\.old"),
            records.end());
}

}  // namespace
}  // namespace kvx::testing
