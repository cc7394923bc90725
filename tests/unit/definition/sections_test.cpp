// Section finding, the <UPGRADEFILES> copy, mandatory sections, OS conditions
// and the line capacity.
#include "definition/conditions.h"
#include "definition/definition_container.h"
#include "definition/load_definition.h"
#include "settings_fixture.h"

namespace kvx::testing {
namespace {

using definition::LineBounds;
using definition::Section;

// The exact text RequireMandatorySections shows when the <PROGRAMINFO> or <INSTALL> markers are
// not both found; each failing definition below must produce it word for word.
constexpr char16_t kMissingSections[] =
    u"Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> "
    u"sections.  Setup aborted.";

TEST_F(SettingsTest, LaterMarkersWinAndMarkersCountAnywhereInALine) {
  Load(u"<PROGRAMINFO>\r\nNAME:x\r\n</PROGRAMINFO>\r\n<INSTALL>\r\na\r\n</INSTALL>\r\n"
       u"<DISCLAIMER>\r\n</DISCLAIMER>\r\nquote: </install> in text\r\n"
       u"  <gui></GUI>\r\n");
  const auto& sections = context.sections;
  EXPECT_EQ(sections[Section::kProgramInfo].start, 1);
  EXPECT_EQ(sections[Section::kProgramInfo].end, 3);
  EXPECT_EQ(sections[Section::kInstall].end, 9) << "a later line wins";
  EXPECT_EQ(sections[Section::kGui].start, 10);
  EXPECT_EQ(sections[Section::kGui].end, 10);
  EXPECT_TRUE(sections.Content(Section::kGui).empty());
  // A section whose markers never appear keeps start 0.
  EXPECT_EQ(sections[Section::kLinks].start, 0);
  // Content gives 0-based indices into DefinitionLines: first is 4, the "a" line right after the
  // opener, and last is end minus one, 9 - 1 = 8.
  const auto install = sections.Content(Section::kInstall);
  EXPECT_EQ(install.first, 4u);
  EXPECT_EQ(install.last, 8u);
  // With no <UPGRADEFILES> block the count stays at -1, not 0.
  EXPECT_EQ(sections.UpgradeFileLineCount, -1);
}

TEST_F(SettingsTest, MandatorySectionsStopTheRunInEveryMode) {
  // The cases are an empty file, a <PROGRAMINFO> that is never closed, a missing <INSTALL>, and a
  // closing </INSTALL> with no opener.
  const char16_t* definitions[] = {
      u"",
      u"<PROGRAMINFO>\r\nNAME:x\r\n<INSTALL>\r\n</INSTALL>\r\n",
      u"<PROGRAMINFO>\r\n</PROGRAMINFO>\r\n",
      u"<PROGRAMINFO>\r\n</PROGRAMINFO>\r\n</INSTALL>\r\n",
  };
  // Very silent mode still ends the run and still records the message.
  context.settings.RunMode = RunMode::kVerySilent;
  for (const auto* definition : definitions) {
    // Cleared on each pass so LastMessage can only come from the current definition.
    sim.ui.shown.clear();
    Load(definition);
    EXPECT_EQ(Ends(definition::RequireMandatorySections), ExitCode::kDefinitionError);
    EXPECT_EQ(LastMessage(), kMissingSections) << text::ToUtf8(definition);
  }
  // Markers are found anywhere in a line and in any order, so four markers on one line satisfy the
  // check.
  Load(u"<INSTALL></INSTALL><PROGRAMINFO></PROGRAMINFO>");
  EXPECT_EQ(Ends(definition::RequireMandatorySections), std::nullopt) << "one line, all markers";
}

TEST_F(SettingsTest, UpgradeFilesAreCopiedVerbatim) {
  Load(u"<UPGRADEFILES>\r\n  <PROGRAMFOLDER>\\a.ini  \r\nb\r\n</UPGRADEFILES>\r\nc\r\n"
       u"<UPGRADEFILES>\r\nd\r\n</UPGRADEFILES>\r\n");
  const auto& sections = context.sections;
  // The first block adds two body lines and the second adds its opener line and "d", giving 4;
  // leading and trailing blanks are kept.
  EXPECT_EQ(sections.UpgradeFileLineCount, 4);
  EXPECT_EQ(sections.UpgradeFileLines,
            (std::vector<std::u16string>{u"  <PROGRAMFOLDER>\\a.ini  ", u"b", u"<UPGRADEFILES>",
                                         u"d"}))
      << "a second block continues the numbering and keeps its start line";
}

TEST_F(SettingsTest, UpgradeFilesBeyondTheCapacityAreCountedOnly) {
  // 1005 body lines, more than the stored list holds.
  std::u16string definition = u"<UPGRADEFILES>\r\n";
  for (int i = 0; i < 1005; ++i) definition += u"f\r\n";
  Load(definition + u"</UPGRADEFILES>\r\n");
  // The count keeps rising past the capacity while the stored list stops at 999 entries.
  EXPECT_EQ(context.sections.UpgradeFileLineCount, 1005);
  EXPECT_EQ(context.sections.UpgradeFileLines.size(), 999u);
}

TEST(OsConditions, CodeListsAreJoinedFromTheOsPieces) {
  std::u16string codes;
  // The key is found after leading blanks and in any case; each "OS-" piece gives its code, and
  // the codes are joined by commas with no blanks.
  EXPECT_TRUE(definition::ConditionCodes(u"  ifcondition: OS-7, OS-8 ", codes));
  EXPECT_EQ(codes, u"7,8");
  // An empty code list still counts as a condition line and yields an empty string.
  EXPECT_TRUE(definition::ConditionCodes(u"IFCONDITION:", codes));
  EXPECT_EQ(codes, u"");
  // Text before the key means the line is not a condition line.
  EXPECT_FALSE(definition::ConditionCodes(u"x IFCONDITION: OS-7", codes));
}

TEST(OsConditions, LinesAreKeptOnlyWhereTheConditionHolds) {
  const std::vector<std::u16string> lines = {
      u"a", u"IFCONDITION: OS-ALL64BIT", u"b", u"IFCONDITION: OS-XP", u"c", u"/IFCONDITION",
      u"d", u"IFCONDITION:", u"e", u"/ifcondition", u"IFCONDITION: OS-XP", u"f"};
  std::vector<std::u16string> asked;
  // Records each code list handed to the predicate, so the test can show which condition lines
  // were evaluated.
  const auto on64 = [&](text::TextView codes) {
    asked.emplace_back(codes);
    return codes == u"ALL64BIT";
  };
  using V = std::vector<std::u16string>;
  // Trace: ALL64BIT holds, so "b" is kept; XP fails, so "c" is dropped until "/IFCONDITION"; the
  // empty condition keeps "e" without calling the predicate; the last XP is never closed, so "f"
  // is dropped. Marker lines are never kept.
  EXPECT_EQ(definition::ApplyOsConditions(lines, on64), (V{u"a", u"b", u"d", u"e"}))
      << "no nesting: the inner condition keeps skipping, the end stops it; unclosed drops all";
  // The empty "IFCONDITION:" line is missing from this list, so an empty code list never reaches
  // the predicate.
  EXPECT_EQ(asked, (V{u"ALL64BIT", u"XP", u"XP"}));
  const auto nothing = [](text::TextView) { return false; };
  // With every condition false, "b" and "c" are both skipped until the single end line, and "d"
  // and "e" are kept as before.
  EXPECT_EQ(definition::ApplyOsConditions(lines, nothing), (V{u"a", u"d", u"e"}));
}

class LineCapacityTest : public SettingsTest {
 protected:
  // Builds count CRLF-terminated rows as plain bytes, encodes them as a definition container, and
  // runs the full loader on them.
  std::optional<ExitCode> LoadLines(size_t count) {
    std::string plain;
    for (size_t i = 0; i < count; ++i) plain += "line\r\n";
    // Every call writes the same resource slot, so each load replaces the one before it.
    sim.system.rc_data[17] =
        definition::EncodeDefinitionContainer(std::vector<uint8_t>(plain.begin(), plain.end()));
    return Ends(definition::LoadDefinition);
  }
};

TEST_F(LineCapacityTest, EightThousandLinesLoadAndOneMoreEndsTheRun) {
  EXPECT_EQ(LoadLines(8000), std::nullopt);
  EXPECT_EQ(context.DefinitionLines.size(), 8000u);
  // One row past 8000 ends the run as unreadable instead of cutting the file short.
  EXPECT_EQ(LoadLines(8001), ExitCode::kDefinitionUnreadable);
}

}  // namespace
}  // namespace kvx::testing
