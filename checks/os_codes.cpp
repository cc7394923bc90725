/*
 * Decides whether the running Windows matches an OS code list. MatchOsCodes first honours ALL64BIT
 * and ALL32BIT, then splits the list and gathers, for each 10.0-generation family, every build
 * number listed as code + "SP" + n. Each element is then tried against the classic codes (versions
 * 5.0 to 6.3 with a service-pack level) and against the families, whose "SP" number is a build.
 * The gathered builds are shared by all elements, so one element's build range stops where a lower
 * listed build of the same family ends. ExpandServicePackCodes widens a list before it is matched.
 */
#include "checks/os_codes.h"

#include <algorithm>
#include <vector>

#include "checks/os_names.h"

namespace kvx::checks {
namespace {

using text::Contains;
using text::StartsWith;
using text::Text;
using text::TextView;

// kAny accepts both product types; the other two must agree with IsServer.
enum class Product { kAny, kWorkstation, kServer };

// Versions before the 10.0 generation: "SP" + n names the service-pack level.
struct ClassicCode {
  const char16_t* prefix;
  // "2008R2SP1" starts with "2008" but holds "2008R2", so only the 2008R2 row can match it.
  const char16_t* unless;  // an element containing this belongs to another code
  uint32_t major, minor;
  Product product;
};

constexpr ClassicCode kClassicCodes[] = {
    {u"2000", nullptr, 5, 0, Product::kAny},
    {u"XP", nullptr, 5, 1, Product::kAny},
    {u"2003", nullptr, 5, 2, Product::kAny},
    {u"VISTA", nullptr, 6, 0, Product::kWorkstation},
    {u"2008", u"2008R2", 6, 0, Product::kServer},
    {u"2008R2", nullptr, 6, 1, Product::kServer},
    {u"7", nullptr, 6, 1, Product::kWorkstation},
    {u"8", u"81", 6, 2, Product::kWorkstation},
    {u"81", nullptr, 6, 3, Product::kWorkstation},
    {u"2012", u"2012R2", 6, 2, Product::kServer},
    {u"2012R2", nullptr, 6, 3, Product::kServer},
};

using ListedBuilds = std::vector<std::vector<int64_t>>;  // per build family

// Upper-cases, splits at commas and trims each piece; empty pieces from ",," or a trailing comma
// are kept, and a trailing comma yields one final empty element.
std::vector<Text> SplitList(TextView list) {
  std::vector<Text> elements;
  const Text upper = text::ToUpper(list);
  size_t start = 0;
  while (start <= upper.size()) {
    size_t comma = upper.find(u',', start);
    if (comma == Text::npos) comma = upper.size();
    elements.push_back(text::Trim(TextView(upper).substr(start, comma - start)));
    start = comma + 1;
  }
  return elements;
}

bool IsProduct(const SystemFacts& f, Product product) {
  if (product == Product::kAny) return true;
  return IsServer(f) == (product == Product::kServer);
}

bool MatchClassic(const SystemFacts& f, const Text& element, const ClassicCode& code) {
  if (!StartsWith(element, code.prefix)) return false;
  if (code.unless && Contains(element, code.unless)) return false;
  if (f.OsMajor != code.major || f.OsMinor != code.minor || !IsProduct(f, code.product)) {
    return false;
  }
  // With "SP", the text after it must equal ServicePackMajor exactly: "7SP1" matches 6.1
  // workstation at level 1 only. Without it, any level matches, except that XPORIG needs level 0.
  if (Contains(element, u"SP")) {
    return text::Trim(text::After(element, u"SP")) == text::FromUInt(f.ServicePackMajor);
  }
  if (Contains(element, u"XPORIG")) return f.ServicePackMajor == 0;
  return true;
}

// For "10SP19045" this is 19045.
int64_t ListedNumber(const Text& element) { return text::LeadingInteger(text::After(element, u"SP")); }

// Each element is filed under every family whose code + "SP" it starts with, so listed[i] holds
// the numbers named for family i.
ListedBuilds CollectListedBuilds(const std::vector<Text>& elements) {
  const auto& families = BuildFamilies();
  ListedBuilds listed(families.size());
  for (const Text& element : elements) {
    for (size_t i = 0; i < families.size(); ++i) {
      if (StartsWith(element, Text(families[i].code) + u"SP")) {
        listed[i].push_back(ListedNumber(element));
      }
    }
  }
  return listed;
}

// The build just after which the release named by n begins: the previous known
// release, or a lower number listed for the same family.
int64_t ReleaseStart(const BuildFamily& family, const std::vector<int64_t>& listed, int64_t n) {
  // Example: Windows 10, n = 19100, listed {19050, 19100}. The highest release below 19100 is
  // 19045, and 19050 lies between, so the start is 19050 and "10SP19100" covers builds 19051 to
  // 19100.
  int64_t lower = family.first_build;
  for (const Release& release : family.releases) {
    if (release.build < n) lower = std::max<int64_t>(lower, release.build);
  }
  for (int64_t other : listed) {
    if (other > lower && other < n) lower = other;
  }
  return lower;
}

bool MatchFamily(const SystemFacts& f, const Text& element, const BuildFamily& family,
                 const std::vector<int64_t>& listed) {
  if (!StartsWith(element, family.code)) return false;
  const bool product = IsServer(f) == family.server;
  const int64_t build = f.OsBuild;
  // A code of one family never reaches another family's builds.
  const bool in_family = product && f.OsMajor == 10 && f.OsMinor == 0 &&
                         build >= family.min_build && build <= family.max_build;
  const bool pre_release = product && family.accepts_6_4 && f.OsMajor == 6 && f.OsMinor == 4;
  // Without "SP" the code names the whole family: any build within its bounds, or version 6.4
  // where the family accepts it.
  if (!Contains(element, u"SP")) return in_family || pre_release;

  const int64_t n = ListedNumber(element);
  // A number at or below the first release names that release and anything earlier, including a
  // 6.4 pre-release build. "10SP10240" matches 10.0 builds up to 10240.
  if (n <= static_cast<int64_t>(family.first_build)) {
    return (in_family || pre_release) && build <= family.first_build;
  }
  if (!in_family) return false;
  // Otherwise the code covers the builds after ReleaseStart up to n; "10SP19045" alone starts
  // after 19044, so it matches 19045.
  if (ReleaseStart(family, listed, n) < build && build <= n) return true;
  // The largest listed number, at or past the last known release, also reaches every later build
  // of the family: "10SP19045" matches 19046 up to 21999 as well.
  const bool largest =
      listed.empty() || n == *std::max_element(listed.begin(), listed.end());
  return largest && n >= family.releases.back().build && build >= n;
}

// Classic codes are tried first; the first row that matches decides.
bool MatchElement(const SystemFacts& f, const Text& element, const ListedBuilds& listed) {
  for (const ClassicCode& code : kClassicCodes) {
    if (MatchClassic(f, element, code)) return true;
  }
  const auto& families = BuildFamilies();
  for (size_t i = 0; i < families.size(); ++i) {
    if (MatchFamily(f, element, families[i], listed[i])) return true;
  }
  return false;
}

// When the list holds present but not absent, added is appended.
struct Expansion {
  const char16_t* present;
  const char16_t* absent;
  const char16_t* added;
};

constexpr Expansion kExpansions[] = {
    {u"7SP1", u"7SP2", u"7SP2,7SP3"},
    {u"2008R2SP1", u"2008R2SP2", u"2008R2SP2,2008R2SP3"},
    {u"8SP0", u"8SP1", u"8SP1,8SP2,8SP3"},
    {u"2012SP0", u"2012SP1", u"2012SP1,2012SP2,2012SP3"},
    {u"81SP0", u"81SP1", u"81SP1,81SP2,81SP3"},
    {u"2012R2SP0", u"2012R2SP1", u"2012R2SP1,2012R2SP2,2012R2SP3"},
};

}  // namespace

bool MatchOsCodes(const SystemFacts& facts, TextView list) {
  if (facts.OsMajor == 0 || text::Trim(list).empty()) return false;
  const Text upper = text::ToUpper(list);
  // These two are found anywhere in the upper-cased text, before the list is split.
  if (Contains(upper, u"ALL64BIT") && facts.Is64BitWindows) return true;
  if (Contains(upper, u"ALL32BIT") && !facts.Is64BitWindows) return true;
  const auto elements = SplitList(list);
  // Built once from all elements, so each element's range can see the others of its family.
  const ListedBuilds listed = CollectListedBuilds(elements);
  for (const Text& element : elements) {
    if (!element.empty() && MatchElement(facts, element, listed)) return true;
  }
  return false;
}

Text ExpandServicePackCodes(TextView list) {
  Text expanded(list);
  for (const Expansion& rule : kExpansions) {
    const Text upper = text::ToUpper(expanded);
    // Both tests are substring tests on the upper-cased text as grown by the earlier rules. The
    // original case is kept: "7sp1" becomes "7sp1,7SP2,7SP3".
    if (Contains(upper, rule.present) && !Contains(upper, rule.absent)) {
      expanded += Text(u",") + rule.added;
    }
  }
  return expanded;
}

}  // namespace kvx::checks
