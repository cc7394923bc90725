/*
 * Tests for reading the translation file from lines cut by definition::CutLines. ReadLanguageLines
 * turns the leading ADDLANGUAGE lines into a table of language entries. ReadSeries gathers the
 * numbered texts between the begin and end markers of one series. The cases cover defaults,
 * trimming, skipped lines, where reading stops, duplicate keys and the errors each function
 * reports.
 */
#include <gtest/gtest.h>

#include "definition/definition_lines.h"
#include "ui/language_file.h"

namespace kvx::ui {
namespace {

using text::Text;

std::vector<Text> Lines(std::u16string_view content) { return definition::CutLines(content); }

TEST(LanguageFileTest, ReadsFieldsWithDefaults) {
  // The first line leaves font mode and character set empty, and they default to 0 and 1. The
  // second line shows that the keyword is matched in any case, that fields are trimmed, and that
  // identifiers are hexadecimal lists split at commas, so " 01,03, 05 " becomes {1, 3, 5}.
  const auto table = ReadLanguageLines(Lines(
      u"ADDLANGUAGE:ENGLISH;09;;ARIAL;;;1000\n"
      u"addlanguage: CHINESE (TRADITIONAL) ; 04 ; 01,03, 05 ; A,B ; 2 ; 136 ; 3000 \n"));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].name, u"ENGLISH");
  EXPECT_EQ(table[0].primary_ids, std::vector<uint16_t>{9});
  EXPECT_TRUE(table[0].sub_ids.empty());
  EXPECT_EQ(table[0].font_mode, 0);
  EXPECT_EQ(table[0].char_set, 1);
  EXPECT_EQ(table[0].series, 1000);
  EXPECT_EQ(table[1].name, u"CHINESE (TRADITIONAL)");
  EXPECT_EQ(table[1].sub_ids, (std::vector<uint16_t>{1, 3, 5}));
  EXPECT_EQ(table[1].fonts, u"A,B");
  EXPECT_EQ(table[1].font_mode, 2);
  EXPECT_EQ(table[1].char_set, 136);
  EXPECT_EQ(table[1].series, 3000);
}

// The three broken ADDLANGUAGE lines are skipped one by one rather than ending the table. A note
// before them does not stop the reader either. The blank line after FRENCH ends the table, so LATE
// is never read even though it is complete.
TEST(LanguageFileTest, SkipsIncompleteLinesAndStopsAfterTheLanguageLines) {
  const auto table = ReadLanguageLines(Lines(
      u"; a note before the languages\n"
      u"ADDLANGUAGE:SHORT;09;;ARIAL;0;1\n"        // six fields
      u"ADDLANGUAGE:;09;;ARIAL;0;1;1000\n"         // no name
      u"ADDLANGUAGE:NOIDS;;;ARIAL;0;1;1000\n"      // no primary identifier
      u"ADDLANGUAGE:FRENCH;0C;;ARIAL;0;1;5000\n"
      u"\n"
      u"ADDLANGUAGE:LATE;07;;ARIAL;0;1;6000\n"));
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, u"FRENCH");
  EXPECT_EQ(table[0].primary_ids, std::vector<uint16_t>{0x0C});
}

TEST(LanguageFileTest, LanguageWithoutSeriesIsAnError) {
  try {
    // An empty series field throws TranslationError, unlike the incomplete lines above, which are
    // only skipped.
    ReadLanguageLines(Lines(u"ADDLANGUAGE:ENGLISH;09;;ARIAL;0;1;\n"));
    FAIL() << "no error";
  } catch (const TranslationError& error) {
    EXPECT_EQ(error.message, u"Error: A language translation could not be loaded.");
  }
}

TEST(LanguageFileTest, ReadsOnlyItsSeries) {
  const auto lines = Lines(
      u"[BEGINSERIES:100]\n1=other\n[ENDSERIES:100]\n"
      u"[BEGINSERIES:1000]\n"
      u"1= Welcome to %1 \n"
      u" 2 =a=b\n"
      u"7=\n"
      u"=x\n"
      u"no equals sign\n"
      u"1=later wins\n"
      u"[ENDSERIES:1000]\n"
      u"3=after the end\n");
  // Only lines between BEGINSERIES:1000 and ENDSERIES:1000 count, so series 100 and the "3=" line
  // after the end are ignored. A key and value split at the first '=' and are trimmed, so " 2
  // =a=b" gives 2 -> "a=b". An empty value is kept, while "=x" and a line with no '=' are dropped.
  // A repeated key takes the later value.
  const auto texts = ReadSeries(lines, 1000);
  ASSERT_TRUE(texts.has_value());
  const std::map<int, Text> expected = {{1, u"later wins"}, {2, u"a=b"}, {7, u""}};
  EXPECT_EQ(*texts, expected);
}

TEST(LanguageFileTest, SeriesWithoutEitherMarkerIsMissing) {
  // A series needs both markers to count as present. The markers compare the whole number, so
  // series 10000 does not satisfy a request for 1000.
  EXPECT_FALSE(ReadSeries(Lines(u"[BEGINSERIES:1000]\n1=a\n"), 1000).has_value());
  EXPECT_FALSE(ReadSeries(Lines(u"1=a\n[ENDSERIES:1000]\n"), 1000).has_value());
  EXPECT_FALSE(ReadSeries(Lines(u"[BEGINSERIES:10000]\n1=a\n[ENDSERIES:10000]\n"), 1000));
}

}  // namespace
}  // namespace kvx::ui
