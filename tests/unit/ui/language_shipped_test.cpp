/*
 * Tests of the translation file shipped in the repository, read once through ReadLanguageLines and
 * ReadSeries. They pin the twelve language identities in file order. They require every series to
 * have all texts with the same placeholders as English, and they fix a set of English texts word
 * for word. Placeholders compares the %digit markers of two strings as multisets.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/unit/ui/language_test_resource.h"
#include "ui/language_file.h"

namespace kvx::ui {
namespace {

using text::Text;

// Every series must hold exactly this many texts, numbered 1 to kTextCount.
constexpr int kTextCount = 102;

struct Shipped {
  // lines is declared before table, so it is filled first and table's initializer can read it.
  std::vector<Text> lines = testing::ShippedTranslationLines();
  std::vector<LanguageEntry> table = ReadLanguageLines(lines);
  // value() throws when a series lacks either marker, which fails the calling test.
  std::map<int, Text> Series(int series) const { return ReadSeries(lines, series).value(); }
};

const Shipped& File() {
  // The function-local static parses the file once for every test in the binary.
  static const Shipped shipped;
  return shipped;
}

std::multiset<Text> Placeholders(const Text& s) {
  std::multiset<Text> found;
  // The loop collects each '%' followed by a digit as a two-character token. A '%' in the last
  // position is skipped by the p + 1 bound. Only one digit is taken, so "%10" yields "%1". "%2 of
  // %1 %1" gives {%1, %1, %2}, so counts and not order must match.
  for (size_t p = s.find(u'%'); p != text::npos && p + 1 < s.size(); p = s.find(u'%', p + 1)) {
    if (s[p + 1] >= u'0' && s[p + 1] <= u'9') found.insert(s.substr(p, 2));
  }
  return found;
}

TEST(LanguageShippedTest, TwelveLanguagesWithTheirIdentities) {
  struct Identity {
    const char16_t* name;
    std::vector<uint16_t> primary, sub;
    int font_mode, char_set, series;
  };
  const Identity expected[] = {
      {u"ENGLISH", {0x09}, {}, 0, 1, 1000},
      {u"CHINESE (SIMPLIFIED)", {0x04}, {0x02, 0x04}, 1, 134, 2000},
      {u"CHINESE (TRADITIONAL)", {0x04}, {0x01, 0x03, 0x05}, 2, 136, 3000},
      {u"DUTCH", {0x13}, {}, 0, 1, 4000},
      {u"FRENCH", {0x0C}, {}, 0, 1, 5000},
      {u"GERMAN", {0x07}, {}, 0, 1, 6000},
      {u"ITALIAN", {0x10}, {}, 0, 1, 7000},
      {u"JAPANESE", {0x11}, {}, 1, 128, 8000},
      {u"KOREAN", {0x12}, {}, 1, 129, 9000},
      {u"PORTUGUESE", {0x16}, {}, 0, 1, 10000},
      {u"RUSSIAN", {0x19}, {}, 1, 204, 11000},
      {u"SPANISH", {0x0A}, {}, 0, 1, 12000},
  };
  const auto& table = File().table;
  // The size is asserted first because the loop indexes expected by the table's positions.
  ASSERT_EQ(table.size(), std::size(expected));
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(text::ToUtf8(expected[i].name));
    EXPECT_EQ(table[i].name, expected[i].name);
    EXPECT_EQ(table[i].primary_ids, expected[i].primary);
    EXPECT_EQ(table[i].sub_ids, expected[i].sub);
    EXPECT_EQ(table[i].font_mode, expected[i].font_mode);
    EXPECT_EQ(table[i].char_set, expected[i].char_set);
    EXPECT_EQ(table[i].series, expected[i].series);
    EXPECT_FALSE(table[i].fonts.empty());
  }
  // Only English has its font list pinned. The other languages just need a non-empty one.
  EXPECT_EQ(table[0].fonts, u"ARIAL");
}

// A translation may reorder %1 and %2 but may not drop, add or repeat one. English must pass the
// same checks, since it is in the table.
TEST(LanguageShippedTest, EveryLanguageHasAllTextsWithTheEnglishPlaceholders) {
  const auto english = File().Series(1000);
  for (const auto& language : File().table) {
    SCOPED_TRACE(text::ToUtf8(language.name));
    const auto texts = File().Series(language.series);
    EXPECT_EQ(texts.size(), static_cast<size_t>(kTextCount));
    for (int n = 1; n <= kTextCount; ++n) {
      const auto it = texts.find(n);
      // ASSERT ends the language's check at the first missing number, because it->second would not
      // be valid.
      ASSERT_NE(it, texts.end()) << n;
      EXPECT_FALSE(it->second.empty()) << n;
      EXPECT_EQ(Placeholders(it->second), Placeholders(english.at(n))) << n;
    }
  }
}

TEST(LanguageShippedTest, EnglishTextsAreThoseTheEngineDocuments) {
  // This covers only a subset of the texts, keyed by number, so the listing order does not matter.
  const std::map<int, Text> documented = {
      {1, u"Welcome to %1"},
      {2, u"%1 Install"},
      {5, u"Welcome to the install wizard for %1"},
      {6, u"This will install %1 on your computer in the following folder:"},
      {12, u"Put in Programs folder"},
      {13, u"Place shortcut on Start Menu"},
      {14, u"Place shortcut on Desktop"},
      {17, u"The folder you selected does not exist. Would you like to create this folder and install to it?"},
      {20, u"Installing %1."},
      {21, u"Please wait..."},
      {22, u"Notice"},
      {24, u"%1 License Agreement"},
      {25, u"%1 Information"},
      {31, u"%1 has been successfully installed on your computer!"},
      {32, u"Open the %1 program when you click OK"},
      {37, u"Setup Error: An error occurred while trying to install."},
      {41, u"Do not restart now - I will restart later"},
      {42, u"When you are ready to install, click the 'Next' button."},
      {43, u"When you are ready to install, click the arrow button."},
      {44, u"Change"},
      {45, u"I have read this, understand it, and agree to it"},
      {46, u"I do not agree to this"},
      {47, u"Your computer must be restarted in order for this program to work correctly. When you click OK, your computer will restart. Please save any open documents before clicking OK."},
      {48, u"This installer found %1 on your computer."},
      {49, u"It will be upgraded and located in:"},
      {50, u"It will be upgraded."},
      {51, u"Error: A previous version already exists in folder location %1."},
      {53, u"This program is not compatible with your version of Windows and cannot be installed."},
      {63, u"Open the README file when you click OK"},
      {64, u"ERROR: In order to install this program, you must be an Administrator user. To install it, run this program as an Administrator."},
      {65, u"Error: To install this program, your computer must have at least %1 CPU cores/processors. You only have %2."},
      {66, u"Error: To install this program, your computer must have:"},
      {67, u"Display resolution"},
      {72, u"You have cancelled the installation. The program is not installed."},
      {81, u"Install this program for only me to use"},
      {82, u"Install this program for all users on this computer"},
      {92, u"A Microsoft Office Service Pack is required to install."},
      {94, u"Warning: It is highly suggested that you install to the default folder. If you choose a different folder, the installation may fail."},
      {95, u"%1 or greater"},
      {97, u"Associate the following filetypes with this application:"},
      {102, u"Additional Settings"},
      {10, u"Start Install"},
      {11, u"Cancel"},
      {16, u"Question"},
      {18, u"Yes"},
      {19, u"No"},
      {28, u"Cancel Install"},
      {34, u"Setup Error! This setup program could not access one or more of the files it "
           u"needed. If you received this program as a .ZIP file, make sure you EXTRACT all of "
           u"the files to the same folder before running Setup."},
      {35, u"WARNING: No uninstall program was detected in this setup package. You will be "
           u"unable to uninstall this program if you choose to install it."},
      {73, u"Missing Requirement"},
      {76, u"This installation program will end once the webpage opens."},
      {79, u"Required component download and installation was successful! Click 'OK' to start "
           u"program installation."},
      {83, u"The following programs are currently running and appear to possibly conflict with "
           u"this install."},
      {84, u"It is strongly recommended that you allow this installer to close these programs or "
           u"else your install may fail or require a reboot. If you need to save any open "
           u"documents or files in them, do so now before proceeding."},
      {85, u"Do you allow this installer to close these programs?"},
      {86, u"To start installation of this missing component, click the button below."},
      {89, u"Notice: There was a problem setting security permissions on your computer. Install "
           u"will continue, but be advised that the program may not be installed correctly or "
           u"operate as intended."},
      {100, u"Download & Install"},
      {101, u"Go to download webpage"},
  };
  const auto english = File().Series(1000);
  for (const auto& [n, expected] : documented) EXPECT_EQ(english.at(n), expected) << n;
}

}  // namespace
}  // namespace kvx::ui
