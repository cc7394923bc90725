#include <optional>

#include "install/registry_phase.h"
#include "install/registry_phase_condition.h"
#include "registry_phase_fixture.h"

namespace kvx::testing {
namespace {

using install::RegistryData;
using install::registry_phase::ConditionAllowsWrite;
using install::registry_phase::LeadingInt32;
using install::registry_phase::ReadWriteCondition;
namespace rt = platform::reg_type;

constexpr char16_t kKey[] = u"HKEY_CURRENT_USER\\Software\\Demo";
constexpr char16_t kPath[] = u"Software\\Demo";

class SetValueTest : public RegistryPhaseTest {
 protected:
  SetValueTest() { sim.registry.CreateKey(kUser, kPath, platform::RegistryView::k64); }

  // Runs the statements and returns the outcome line of each.
  Lines Outcomes() {
    install::ProcessSetKeyValueStatements(context);
    Lines outcomes;
    const Lines lines = NewLogLines();
    for (size_t i = 1; i < lines.size(); i += 2) outcomes.push_back(lines[i]);
    return outcomes;
  }

  std::optional<platform::RegistryValue> Value(const char16_t* name) {
    return sim.registry.Get(kUser, kPath, name);
  }
};

const std::string kRecord = "[32BIT]HKEY_CURRENT_USER\\Software\\Demo<VALUE>";

TEST_F(SetValueTest, NewValuesAreDeletedAtUninstallUnlessKept) {
  AddSetValue(kKey, u"New", u"one");
  AddSetValue(kKey, u"Kept", u"two").keep = true;
  AddSetValue(kKey, u"Count", u"12abc", u"DWORD");
  EXPECT_EQ(Outcomes(), (Lines{" - Success",
                               " - Success - Note: This item was specified by the install creator "
                               "to NOT be removed during uninstall.",
                               " - Success"}));
  EXPECT_EQ(NewLogLines().at(0),
            " - SETKEYVALUE:HKEY_CURRENT_USER\\Software\\Demo<VALUE>New<TO>one [32-bit registry]");
  EXPECT_EQ(Records(), (Lines{"DELETEVALUE:" + kRecord + "New", "DELETEVALUE:" + kRecord + "Count"}));
  EXPECT_EQ(Value(u"Kept")->AsText(), u"two");
  EXPECT_EQ(Value(u"Count")->AsDword(), 12u);
}

TEST_F(SetValueTest, ReplacedValuesAreRestoredInTheStatementsType) {
  sim.registry.PutString(kUser, kPath, u"Text", u" old ");
  sim.registry.PutDword(kUser, kPath, u"Number", 21);
  sim.registry.PutDword(kUser, kPath, u"AsText", 7);
  sim.registry.PutString(kUser, kPath, u"TextAsNumber", u" 9 ");
  AddSetValue(kKey, u"Text", u"new").keep = true;  // a replaced value is restored anyway
  AddSetValue(kKey, u"Number", u"-3", u"DWORD");
  AddSetValue(kKey, u"AsText", u"seven");
  AddSetValue(kKey, u"TextAsNumber", u"10", u"DWORD");
  EXPECT_EQ(Outcomes(), (Lines(4, " - Success")));
  EXPECT_EQ(Records(), (Lines{"SETKEYVALUE:" + kRecord + "Text<TO> old ",
                              "SETKEYVALUE:" + kRecord + "Number<TO>21<TYPE>DWORD",
                              "SETKEYVALUE:" + kRecord + "AsText<TO>7",
                              "SETKEYVALUE:" + kRecord + "TextAsNumber<TO>9<TYPE>DWORD"}));
  EXPECT_EQ(static_cast<int32_t>(Value(u"Number")->AsDword()), -3);
}

TEST_F(SetValueTest, WritesThatCannotHappenFailWithoutRecord) {
  AddSetValue(u"HKEY_CURRENT_USER\\Software\\Missing", u"V", u"x");
  AddSetValue(kKey, u"Binary", u"x", u"BINARY");
  AddSetValue(kKey, u"Huge", u"4294967295", u"DWORD");
  EXPECT_EQ(Outcomes(), (Lines{" - Failed (Error #6)", " - Failed (Error #-1)",
                               " - Failed (Error #-1)"}));
  EXPECT_TRUE(Records().empty());
  EXPECT_FALSE(sim.registry.HasKey(kUser, u"Software\\Missing"));
  EXPECT_FALSE(Value(u"Binary"));
  EXPECT_FALSE(Value(u"Huge"));
}

TEST_F(SetValueTest, TextWithTwoPercentSignsIsExpandable) {
  AddSetValue(kKey, u"Expand", u"%SystemRoot%\\x");
  AddSetValue(kKey, u"Plain", u"50% off");
  Outcomes();
  EXPECT_EQ(Value(u"Expand")->type, rt::kExpandSz);
  EXPECT_EQ(Value(u"Plain")->type, rt::kSz);
}

TEST_F(SetValueTest, StatementsRunInTheirOwnView) {
  const Text machine = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo";
  sim.registry.CreateKey(kMachine, u"SOFTWARE\\Demo", platform::RegistryView::k64);
  sim.registry.CreateKey(kMachine, u"SOFTWARE\\Demo", platform::RegistryView::k32);
  AddSetValue(machine, u"V64", u"a").view = definition::kRegistryView64;
  AddSetValue(machine, u"V32", u"b").view = definition::kRegistryView32;
  Outcomes();
  EXPECT_EQ(Records(), (Lines{"DELETEVALUE:[64BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo<VALUE>V64",
                              "DELETEVALUE:[32BIT]HKEY_LOCAL_MACHINE\\SOFTWARE\\Demo<VALUE>V32"}));
  EXPECT_TRUE(sim.registry.Get(kMachine, u"SOFTWARE\\Demo", u"V64"));
  EXPECT_TRUE(sim.registry.Get(kMachine, u"SOFTWARE\\WOW6432Node\\Demo", u"V32"));
  EXPECT_FALSE(sim.registry.Get(kMachine, u"SOFTWARE\\Demo", u"V32"));
}

TEST_F(SetValueTest, ConditionsDecideTheWrite) {
  sim.registry.PutString(kUser, kPath, u"Present", u"xabcx");
  sim.registry.PutDword(kUser, kPath, u"Number", 21);
  AddSetValue(kKey, u"Absent", u"1").condition = u"<EXIST>";
  AddSetValue(kKey, u"Present", u"2").condition = u"<NotExist>";
  AddSetValue(kKey, u"Present", u"3").condition = u"ABC";
  AddSetValue(kKey, u"Number", u"4", u"DWORD").condition = u"1";
  AddSetValue(kKey, u"Number", u"5", u"DWORD").condition = u"3";
  AddSetValue(kKey, u"Absent", u"6", u"DWORD").condition = u"<notexist>";
  EXPECT_EQ(Outcomes(), (Lines{" - Failed (Error #-1)", " - Failed (Error #-1)", " - Success",
                               " - Success", " - Failed (Error #-1)", " - Success"}));
  EXPECT_EQ(Value(u"Present")->AsText(), u"3");
  EXPECT_EQ(Value(u"Number")->AsDword(), 4u);
  EXPECT_EQ(Value(u"Absent")->AsDword(), 6u);
}

TEST(WriteConditionTest, TextAndNumberConditions) {
  const auto text = RegistryData::FromText(u"C:\\Old App\\APP.EXE");
  const auto lower = RegistryData::FromText(u"xAbcx");
  const auto number = RegistryData::FromNumber(-21);
  struct Case {
    const char16_t* condition;
    bool is_number;
    const RegistryData* current;
    const char16_t* upgrade_folder;
    bool writes;
  } cases[] = {
      {u"<EXIST>", false, nullptr, u"", false},
      {u"<notexist>", false, nullptr, u"", true},
      {u"abc", false, nullptr, u"", false},
      {u"<Exist>", false, &lower, u"", true},
      {u"<NOTEXIST>", false, &lower, u"", false},
      {u"ABC", false, &lower, u"", true},          // no upgrade folder: case ignored
      {u"ABC", false, &lower, u"C:\\Old", false},  // a plain text with a folder: exact case
      {u"Abc", false, &lower, u"C:\\Old", true},
      {u"xAbcx", false, &lower, u"C:\\Old", true},
      {u"<upgradepath>\\app.exe", false, &text, u"c:\\old app", true},
      {u"<UPGRADEPATH>\\other.exe", false, &text, u"c:\\old app", false},
      {u"1", true, &number, u"", true},  // "-21" holds "1"
      {u"-21", true, &number, u"", true},
      {u"3", true, &number, u"", false},
      {u"<EXIST>", true, &number, u"", true},
      {u"<NOTEXIST>", true, &number, u"", false},
      {u"1", true, nullptr, u"", false},
      {u"<NOTEXIST>", true, nullptr, u"", true},
  };
  for (const auto& c : cases) {
    const auto condition = ReadWriteCondition(c.condition, c.is_number);
    ASSERT_TRUE(condition);
    EXPECT_EQ(ConditionAllowsWrite(*condition, c.current, c.upgrade_folder), c.writes)
        << text::ToUtf8(c.condition) << " / " << (c.current ? text::ToUtf8(c.current->AsText()) : "-");
  }
  EXPECT_FALSE(ReadWriteCondition(u"99999999999", true));
}

TEST(WriteConditionTest, LeadingNumbersFitASignedDword) {
  EXPECT_EQ(LeadingInt32(u" 12abc"), 12);
  EXPECT_EQ(LeadingInt32(u"abc"), 0);
  EXPECT_EQ(LeadingInt32(u"-2147483648"), INT32_MIN);
  EXPECT_EQ(LeadingInt32(u"2.5"), 2);
  EXPECT_FALSE(LeadingInt32(u"2147483648"));
}

class UsingFileTest : public SetValueTest {
 protected:
  RegistryStatement& AddFromFile(const char16_t* name, const char16_t* file, int16_t line,
                                 Text type = u"STRING") {
    auto& s = AddSetValue(kKey, name, u"42", type);
    s.using_file = file;
    s.line_number = line;
    return s;
  }
};

TEST_F(UsingFileTest, DataComesFromTheNumberedOrLastLine) {
  sim.files.WriteFile(u"C:\\Dist\\data.txt", "first\r\n  second  \r\n7 apples\r\n");
  // UTF-16LE with a byte-order mark: "utf16" CR LF "more".
  sim.files.WriteFile(u"C:\\Dist\\wide.txt",
                      std::vector<uint8_t>{0xFF, 0xFE, 'u', 0, 't', 0, 'f', 0, '1', 0, '6', 0,
                                           '\r', 0, '\n', 0, 'm', 0, 'o', 0, 'r', 0, 'e', 0});
  sim.files.WriteFile(u"C:\\Dist\\empty.txt", "");
  AddFromFile(u"Second", u" C:\\Dist\\data.txt ", 2);
  AddFromFile(u"PastEnd", u"C:\\Dist\\data.txt", 9);
  AddFromFile(u"Number", u"C:\\Dist\\data.txt", 3, u"DWORD");
  AddFromFile(u"Wide", u"C:\\Dist\\wide.txt", 1);
  AddFromFile(u"Missing", u"C:\\Dist\\none.txt", 1);
  AddFromFile(u"Empty", u"C:\\Dist\\empty.txt", 1);
  EXPECT_EQ(Outcomes(), Lines(6, " - Success"));
  EXPECT_EQ(Value(u"Second")->AsText(), u"second");
  EXPECT_EQ(Value(u"PastEnd")->AsText(), u"7 apples");
  EXPECT_EQ(Value(u"Number")->AsDword(), 7u);
  EXPECT_EQ(Value(u"Wide")->AsText(), u"utf16");
  EXPECT_EQ(Value(u"Missing")->AsText(), u"42");
  EXPECT_EQ(Value(u"Empty")->AsText(), u"42");
  EXPECT_EQ(context.files.FreeFileU(), context.log.slot() + 1);  // every file closed again
}

}  // namespace
}  // namespace kvx::testing
