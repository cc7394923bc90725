/*
 * Tests MatchOsCodes, which decides whether a comma-separated list of OS codes names the system
 * described by SystemFacts, and ExpandServicePackCodes, which widens service pack codes to later
 * levels. Os builds the facts from a version, a workstation or server product type, a service pack
 * and a bitness, and ExpectMatches prints that system when a case fails. The cases cover
 * workstation and server names, exact service pack levels, build ranges for families sharing
 * version 10.0, release build numbers after "SP", and the bitness keywords.
 */
#include "checks/os_codes.h"

#include <gtest/gtest.h>

namespace kvx::checks {
namespace {

using text::Text;

// Product type 3 marks a server and 1 a workstation. Defaults are no service pack and 64-bit.
SystemFacts Os(uint32_t major, uint32_t minor, uint32_t build, bool server = false,
               uint16_t sp = 0, bool is_64 = true) {
  SystemFacts f;
  f.OsMajor = major;
  f.OsMinor = minor;
  f.OsBuild = build;
  f.ProductType = server ? 3 : 1;
  f.ServicePackMajor = sp;
  f.Is64BitWindows = is_64;
  return f;
}

// One code list, the system it is matched against, and the expected answer.
struct Case {
  const char16_t* list;
  SystemFacts os;
  bool matches;
};

void ExpectMatches(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(MatchOsCodes(c.os, c.list), c.matches)
        << text::ToUtf8(c.list) << " on " << c.os.OsMajor << "." << c.os.OsMinor << "."
        << c.os.OsBuild << (c.os.ProductType == 1 ? " workstation" : " server") << " SP"
        << c.os.ServicePackMajor;
  }
}

// A code without SP matches any level, but "2000SP3" rejects SP4, and XPORIG matches SP0 only.
// Surrounding spaces are trimmed. Version 6.1 server is 2008R2, not 2008.
TEST(MatchOsCodesTest, ClassicCodesWithServicePacks) {
  ExpectMatches({
      {u"2000", Os(5, 0, 2195), true},
      {u"2000SP4", Os(5, 0, 2195, false, 4), true},
      {u"2000SP3", Os(5, 0, 2195, false, 4), false},
      {u"xp", Os(5, 1, 2600, false, 2), true},
      {u"XPORIG", Os(5, 1, 2600), true},
      {u"XPORIG", Os(5, 1, 2600, false, 1), false},
      {u"XPSP2", Os(5, 1, 2600, false, 2), true},
      {u"2003", Os(5, 2, 3790, true), true},
      {u"VISTA", Os(6, 0, 6002), true},
      {u"VISTA", Os(6, 0, 6002, true), false},
      {u"2008", Os(6, 0, 6002, true), true},
      {u"2008", Os(6, 1, 7601, true), false},
      {u"2008R2", Os(6, 1, 7601, true), true},
      {u"2008R2SP1", Os(6, 1, 7601, true, 1), true},
      {u"7", Os(6, 1, 7601, false, 1), true},
      {u"7", Os(6, 1, 7601, true, 1), false},
      {u" 7SP0 ", Os(6, 1, 7600), true},
      {u"7SP0", Os(6, 1, 7601, false, 1), false},
      {u"7SP1", Os(6, 1, 7601, false, 1), true},
      {u"8", Os(6, 2, 9200), true},
      {u"8", Os(6, 3, 9600), false},
      {u"81", Os(6, 3, 9600), true},
      {u"81", Os(6, 2, 9200), false},
      {u"2012", Os(6, 2, 9200, true), true},
      {u"2012", Os(6, 3, 9600, true), false},
      {u"2012R2", Os(6, 3, 9600, true), true},
      {u"2012R2SP0", Os(6, 3, 9600, true), true},
  });
}

// Families sharing 10.0 are split by build. "10" covers 6.4 and builds below 22000, and "11"
// covers 22000 and up. Servers split as 2016 up to 17134, 2019 from 17135 to 19550, and 2022 from
// 19551.
TEST(MatchOsCodesTest, BuildFamiliesWithoutServicePack) {
  ExpectMatches({
      {u"10", Os(10, 0, 19045), true},
      {u"10", Os(6, 4, 9841), true},
      {u"10", Os(10, 0, 22000), false},
      {u"10", Os(10, 0, 19045, true), false},
      {u"11", Os(10, 0, 22000), true},
      {u"11", Os(10, 0, 21999), false},
      {u"2016", Os(10, 0, 17134, true), true},
      {u"2016", Os(6, 4, 9841, true), true},
      {u"2016", Os(10, 0, 17135, true), false},
      {u"2019", Os(10, 0, 17135, true), true},
      {u"2019", Os(10, 0, 19550, true), true},
      {u"2019", Os(10, 0, 19551, true), false},
      {u"2022", Os(10, 0, 19551, true), true},
      {u"2022", Os(10, 0, 19551), false},
  });
}

// For these families, SP0 means the first release's build: "10SP0" matches 10240 and 6.4,
// "2016SP0" matches 14393 but not 14394, and "2022SP0" needs 20348. "10SP10240" does not cover
// 10241.
TEST(MatchOsCodesTest, FirstReleaseCodes) {
  ExpectMatches({
      {u"10SP0", Os(10, 0, 10240), true},
      {u"10SP0", Os(6, 4, 9841), true},
      {u"10SP10240", Os(10, 0, 10241), false},
      {u"11SP0", Os(10, 0, 22000), true},
      {u"11SP0", Os(10, 0, 22001), false},
      {u"2016SP0", Os(10, 0, 14393, true), true},
      {u"2016SP0", Os(10, 0, 14394, true), false},
      {u"2019SP0", Os(10, 0, 17135, true), true},
      {u"2019SP0", Os(10, 0, 17763, true), true},
      {u"2019SP0", Os(10, 0, 17764, true), false},
      {u"2022SP0", Os(10, 0, 20348, true), true},
      {u"2022SP0", Os(10, 0, 19550, true), false},
  });
}

// A number after SP names one release, so 18363 matches only itself. 19045, the newest listed
// Windows 10 release, also covers builds up to 21999 but stops at 22000.
TEST(MatchOsCodesTest, BuildCodesNameOneReleaseAndTheLastOneExtends) {
  const char16_t* two = u"10SP18363,10SP19045";
  ExpectMatches({
      {two, Os(10, 0, 18363), true},
      {two, Os(10, 0, 18362), false},
      {two, Os(10, 0, 18364), false},
      {two, Os(10, 0, 19044), false},
      {two, Os(10, 0, 19045), true},
      {two, Os(10, 0, 19050), true},
      {two, Os(10, 0, 21999), true},
      {two, Os(10, 0, 22000), false},
      {two, Os(10, 0, 22631), false},
      {u"10SP19045", Os(10, 0, 19044), false},
      {u"10SP19045", Os(10, 0, 21999), true},
      // Not the newest known release: no extension upward.
      {u"10SP19041", Os(10, 0, 19041), true},
      {u"10SP19041", Os(10, 0, 19042), false},
      // A number between releases covers the builds after the previous release.
      {u"10SP19000", Os(10, 0, 18364), true},
      {u"10SP19000", Os(10, 0, 18363), false},
      {u"10SP18900,10SP19000", Os(10, 0, 18901), true},
      {u"10SP18900,10SP19000", Os(10, 0, 19001), false},
      {u"11SP22621", Os(10, 0, 22001), true},
      {u"11SP22621", Os(10, 0, 22000), false},
      {u"11SP22621", Os(10, 0, 26100), true},
      {u"2016SP17134", Os(10, 0, 17134, true), true},
      {u"2016SP17134", Os(10, 0, 17763, true), false},
      {u"2019SP17763,10SP19045", Os(10, 0, 17763, true), true},
      // The first release's number names that release alone.
      {u"2022SP20348", Os(10, 0, 20348, true), true},
      {u"2022SP20348", Os(10, 0, 26100, true), false},
      // A Windows 10 number past its family never reaches Windows 11.
      {u"10SP25000", Os(10, 0, 22631), false},
  });
}

// ALL64BIT and ALL32BIT match by bitness in any letter case. Empty or blank lists never match, and
// neither does an all-zero version.
TEST(MatchOsCodesTest, BitnessAndEmptyLists) {
  ExpectMatches({
      {u"7, ALL64BIT", Os(10, 0, 19045, false, 0, true), true},
      {u"ALL64BIT", Os(10, 0, 19045, false, 0, false), false},
      {u"all32bit", Os(10, 0, 19045, false, 0, false), true},
      {u"ALL32BIT", Os(10, 0, 19045, false, 0, true), false},
      {u"", Os(10, 0, 19045), false},
      {u" , ", Os(10, 0, 19045), false},
      {u"10,ALL64BIT", Os(0, 0, 0), false},
  });
}

// Later levels up to SP3 are appended after the whole original list, in list order: "7SP1,81SP0"
// gets 7's additions before 81's. Codes without an SP level, or with a release build number, are
// left as they are.
TEST(ExpandServicePackCodesTest, AddsLaterLevels) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"7SP1", u"7SP1,7SP2,7SP3"},
      {u"7sp1,7SP2", u"7sp1,7SP2"},
      {u"2008R2SP1", u"2008R2SP1,2008R2SP2,2008R2SP3"},
      {u"8SP0", u"8SP0,8SP1,8SP2,8SP3"},
      {u"2012SP0", u"2012SP0,2012SP1,2012SP2,2012SP3"},
      {u"81SP0", u"81SP0,81SP1,81SP2,81SP3"},
      {u"2012R2SP0", u"2012R2SP0,2012R2SP1,2012R2SP2,2012R2SP3"},
      {u"7SP1,81SP0", u"7SP1,81SP0,7SP2,7SP3,81SP1,81SP2,81SP3"},
      {u"XP,10SP19045", u"XP,10SP19045"},
  };
  for (auto [list, expanded] : cases) {
    EXPECT_EQ(ExpandServicePackCodes(list), expanded) << text::ToUtf8(list);
  }
  // An expanded "7SP1" matches an SP2 system, which the exact-level rule would otherwise reject.
  EXPECT_TRUE(MatchOsCodes(Os(6, 1, 7601, false, 2), ExpandServicePackCodes(u"7SP1")));
}

}  // namespace
}  // namespace kvx::checks
