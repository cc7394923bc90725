// The warnings of kvxpack lint: what the engine reads without complaint but
// differently from what the vendor most likely meant.
#include <algorithm>
#include <map>
#include <set>

#include "definition/item_parser.h"
#include "definition/placeholders.h"
#include "definition/settings_pass_keys.h"
#include "packager/lint_internal.h"

namespace kvx::packager::lint {
namespace {

namespace fs = std::filesystem;
using definition::Section;
using definition::settings::KeyRule;
using definition::settings::ValueForm;
using text::Text;
using text::TextView;

// Levenshtein distance kept in one row. Before step i, row[j] is the distance between the first
// i-1 characters of a and the first j characters of b. The variable diagonal saves the old
// row[j-1] before that slot is overwritten. For example, "KITTEN" against "SITTING" gives 3.
size_t EditDistance(TextView a, TextView b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The three choices are a deletion (the value above plus one), an insertion (the value to
      // the left plus one), and a substitution or match taken from the diagonal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  // Characters are compared exactly, so callers must bring both names to the same case.
  return row[b.size()];
}

std::string SectionName(Section section) {
  // The marker table is indexed by the section's enumerator value, so the table's order has to
  // follow Section.
  return U8(definition::SectionMarkerTable()[static_cast<size_t>(section)].start);
}

// Lines the parsers read as free text: the licence text and the message blocks.
std::vector<bool> FreeTextLines(const DefinitionView& view) {
  // Marks the content of the disclaimer and the lines of the three message blocks. The bound in
  // mark ignores any part of a range that runs past the kept lines.
  std::vector<bool> free(view.lines.size(), false);
  const auto mark = [&](definition::LineRange range) {
    for (size_t i = range.first; i < range.last && i < free.size(); ++i) free[i] = true;
  };
  mark(view.sections.Content(Section::kDisclaimer));
  for (const Section block :
       {Section::kMsgOnStartup, Section::kMsgOnFolderChange, Section::kMsgOnSuccessEnd}) {
    mark(view.sections.BlockLines(block));
  }
  return free;
}

bool Compatible(const DefinitionView& view, size_t a, size_t b) {
  // Two lines can clash only when one stands outside every condition block or both stand in the
  // same block. Lines from two different condition blocks are never treated as repeating each
  // other.
  return view.scope[a] == 0 || view.scope[b] == 0 || view.scope[a] == view.scope[b];
}

// ---- sections ----

bool LooksLikeMarker(TextView upper) {
  // The text must already be upper-cased. The inner part, after "<" or "</", must be non-empty and
  // hold only A–Z, 0–9 and underscore. For example, "<A>" passes, while "</>" gives an empty inner
  // part and fails.
  if (upper.size() < 3 || upper.front() != u'<' || upper.back() != u'>') return false;
  const TextView inner = upper.substr(upper[1] == u'/' ? 2 : 1, upper.size() - (upper[1] == u'/' ? 3 : 2));
  return !inner.empty() && std::all_of(inner.begin(), inner.end(), [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  });
}

}  // namespace

text::Text Nearest(TextView name, const std::vector<TextView>& known) {
  // Only a strictly smaller distance replaces the best, so a tie keeps the earlier candidate. An
  // empty list returns empty text.
  TextView best;
  size_t best_distance = SIZE_MAX;
  for (const TextView candidate : known) {
    const size_t distance = EditDistance(name, candidate);
    if (distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  return Text(best);
}

// Gives three kinds of warnings: a marker-shaped line outside free text that matches no known
// marker, a marker that appears on more than one line, and an optional section whose start has no
// end after it.
void CheckSections(const DefinitionView& view, Findings& findings) {
  const auto& table = definition::SectionMarkerTable();
  std::vector<TextView> markers;
  for (const auto& m : table) {
    // Only table entries whose start begins with "<" become known markers and suggestions.
    if (m.start.front() != u'<') continue;
    markers.push_back(m.start);
    markers.push_back(m.end);
  }
  const auto free = FreeTextLines(view);
  // Every line holding a marker; the engine takes the last one.
  std::map<TextView, std::vector<size_t>> holders;
  for (size_t i = 0; i < view.lines.size(); ++i) {
    const Text upper = text::ToUpper(text::Trim(view.lines[i]));
    for (const auto& m : table) {
      for (const TextView marker : {m.start, m.end}) {
        // Contains matches a marker anywhere on the line, free text included, so every such line
        // is recorded as a holder.
        if (text::Contains(upper, marker)) holders[marker].push_back(i);
      }
    }
    if (!free[i] && LooksLikeMarker(upper) &&
        std::find(markers.begin(), markers.end(), TextView(upper)) == markers.end()) {
      findings.Warn(i, "unknown section " + U8(upper) + "; did you mean " +
                           U8(Nearest(upper, markers)) + "?");
    }
  }
  for (const auto& [marker, lines] : holders) {
    // Every holder except the last is warned, and the warning names the file line of the last one
    // through view.origin.
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      findings.Warn(lines[k], U8(marker) + " appears again on line " +
                                  std::to_string(view.origin[lines.back()]) +
                                  "; the engine takes the last one");
    }
  }
  for (size_t s = 0; s < definition::kSectionCount; ++s) {
    const auto section = static_cast<Section>(s);
    // The two mandatory sections are skipped because a missing one stops the engine run, which
    // already reports it as an error.
    if (section == Section::kProgramInfo || section == Section::kInstall) continue;
    const auto& b = view.sections[section];
    // b.start - 1u is the start marker's kept index, and 0 means not found. An end at or before
    // the start leaves the section without content.
    if (b.start != 0 && b.end <= b.start) {
      findings.Warn(b.start - 1u, U8(table[s].start) + " has no " + U8(table[s].end) +
                                      " after it; the engine reads none of its lines");
    }
  }
}

// ---- settings keys ----

namespace {

struct SettingsSection {
  Section section;
  std::span<const KeyRule> rules;
};

// The four settings sections, each with the key rules that are valid only inside it.
const SettingsSection kSettingsSections[] = {
    {Section::kProgramInfo, definition::settings::ProgramInfoKeys()},
    {Section::kPrerequisites, definition::settings::PrerequisiteKeys()},
    {Section::kGui, definition::settings::GuiKeys()},
    {Section::kMiscellaneous, definition::settings::MiscellaneousKeys()},
};

// Statements read by the block parser, and their closing lines.
struct Statement {
  Section section;
  TextView key, closer;  // closer empty: a one-line statement
};
// The statement keys also count as known keys of their section and serve as suggestions there. The
// body of a statement that has a closer is skipped.
constexpr Statement kStatements[] = {
    {Section::kPrerequisites, u"CUSTOMPREREQUISITE:", u"/CUSTOMPREREQUISITE"},
    {Section::kMiscellaneous, u"TASKSCHEDULERITEM:", u"/TASKSCHEDULERITEM"},
    {Section::kMiscellaneous, u"ACLITEM:", u"/ACLITEM"},
    {Section::kMiscellaneous, u"FILETYPEASSOCIATE:", u""},
    {Section::kMiscellaneous, u"MODIFYRIGHTS:", u""},
};

// Keys that add to a list each time they are given.
bool Repeatable(TextView key) { return key == u"PATCHTHIS:" || key == u"UPGRADETHIS:"; }

// "KEY:" at the start of the line, upper-cased; empty when the line starts otherwise.
Text LeadingKey(TextView upper) {
  // Scans A–Z, 0–9 and underscore from the first character and needs a colon right after at least
  // one of them. For example, "NAME: X" gives "NAME:", while "NAME X" and ":X" give empty text.
  size_t i = 0;
  while (i < upper.size() && ((upper[i] >= u'A' && upper[i] <= u'Z') ||
                              (upper[i] >= u'0' && upper[i] <= u'9') || upper[i] == u'_')) {
    ++i;
  }
  if (i == 0 || i >= upper.size() || upper[i] != u':') return {};
  return Text(upper.substr(0, i + 1));
}

// The value is trimmed, then an optional sign and an optional point may come before the first
// digit. So "+3" and "-.5" count, while "." and "abc" do not.
bool HasLeadingNumber(TextView value) {
  const Text v = text::Trim(value);
  size_t i = 0;
  if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) ++i;
  if (i < v.size() && v[i] == u'.') ++i;
  return i < v.size() && v[i] >= u'0' && v[i] <= u'9';
}

// An exact match, so the key must be upper-cased and include its colon.
const KeyRule* RuleOf(std::span<const KeyRule> rules, TextView key) {
  for (const auto& rule : rules) {
    if (rule.key == key) return &rule;
  }
  return nullptr;
}

void CheckValue(const KeyRule& rule, TextView value, size_t index, Findings& findings) {
  const std::string key = U8(rule.key);
  const Text v = text::Trim(value);
  // Returns after the warning, so the range checks below never run on a value the engine reads as
  // 0.
  if ((rule.form == ValueForm::kFlag || rule.form == ValueForm::kNumber) && !HasLeadingNumber(v)) {
    findings.Warn(index, key + " \"" + U8(v) + "\" is not a number; the engine reads 0" +
                             (rule.form == ValueForm::kFlag ? " (off)" : ""));
    return;
  }
  const double number = text::LeadingNumber(v);
  // For example, "UPGRADEFOLDERMODE: 4" reads 4 and gets the warning, while "2" passes.
  if (rule.key == u"UPGRADEFOLDERMODE:" && !(number >= 1 && number <= 3)) {
    findings.Warn(index, key + " must be 1, 2 or 3; the engine uses 1");
  }
  if (rule.key == u"ALWAYSREGISTER:" && number != 0 && number != 1) {
    findings.Warn(index, key + " must be 0 or 1; any other value leaves it as it was");
  }
  // The value is compared untrimmed, so "TYPE: PATCH" leaves " PATCH" with its leading space and
  // is warned.
  if (rule.key == u"TYPE:") {
    const Text upper = text::ToUpper(value);
    if (upper != u"PATCH" && upper != u"APPLICATION" && upper != u"APPWITHUPGRADE" &&
        upper != u"UPGRADEONLY") {
      findings.Warn(index, key + " \"" + U8(value) +
                               "\" is not PATCH, APPLICATION, APPWITHUPGRADE or UPGRADEONLY "
                               "(written right after the colon); the type stays as it was");
    }
  }
}

}  // namespace

// Walks each settings section's content lines and skips free text and statement blocks. A leading
// KEY: missing from that section's rules is reported as unknown; otherwise its value is checked
// and any repeat is noted. list_entries is shared by all four sections, so PATCHTHIS: and
// UPGRADETHIS: entries from different sections add up.
void CheckSettingsKeys(const DefinitionView& view, Findings& findings) {
  std::vector<TextView> all_keys;
  for (const auto& s : kSettingsSections) {
    for (const auto& rule : s.rules) all_keys.push_back(rule.key);
  }
  const auto free = FreeTextLines(view);
  size_t list_entries = 0;
  for (const auto& s : kSettingsSections) {
    const auto range = view.sections.Content(s.section);
    std::vector<TextView> keys;
    for (const auto& rule : s.rules) keys.push_back(rule.key);
    for (const auto& statement : kStatements) {
      if (statement.section == s.section) keys.push_back(statement.key);
    }
    std::map<Text, size_t> seen;
    for (size_t i = range.first; i < range.last && i < view.lines.size(); ++i) {
      if (free[i]) continue;
      const Text line = text::Trim(view.lines[i]);
      const Text upper = text::ToUpper(line);
      // A block's body holds the block's own keys; skip to its closing line.
      bool block = false;
      // A statement key found anywhere on the line marks the line as a block. When the statement
      // has a closer, i jumps to the first later line containing it, even one past the section's
      // end. If no closer is found, i stays put and only the opening line is skipped.
      for (const auto& statement : kStatements) {
        if (statement.section != s.section || !text::Contains(upper, statement.key)) continue;
        block = true;
        if (statement.closer.empty()) continue;
        for (size_t j = i + 1; j < view.lines.size(); ++j) {
          if (text::ContainsNoCase(view.lines[j], statement.closer)) {
            i = j;
            break;
          }
        }
      }
      if (block) continue;
      const Text key = LeadingKey(upper);
      if (key.empty()) continue;
      const KeyRule* rule = RuleOf(s.rules, key);
      if (!rule) {
        std::string message = "unknown key " + U8(key) + " in " + SectionName(s.section);
        const auto other = std::find(all_keys.begin(), all_keys.end(), TextView(key));
        // A key valid in another section names every section whose rules hold it, in place of a
        // suggestion.
        if (other != all_keys.end()) {
          for (const auto& o : kSettingsSections) {
            if (RuleOf(o.rules, key)) message += "; it belongs in " + SectionName(o.section);
          }
        } else {
          message += "; did you mean " + U8(Nearest(key, keys)) + "?";
        }
        findings.Warn(i, message);
        continue;
      }
      // The value is the rest of the trimmed line in its original case. The key was cut from index
      // 0 of the same line upper-cased.
      const TextView value = TextView(line).substr(key.size());
      CheckValue(*rule, value, i, findings);
      if (Repeatable(key)) {
        // The warning is given once, on the entry that brings the count to kMaxPatchTargets + 1;
        // the entries after it get none.
        if (++list_entries == kMaxPatchTargets + 1) {
          findings.Warn(i, "more than " + std::to_string(kMaxPatchTargets) +
                               " PATCHTHIS:/UPGRADETHIS: entries; the engine ignores this one and "
                               "every later one");
        }
        continue;
      }
      // seen keeps each key's latest line. A failed emplace means a repeat, which is warned only
      // when Compatible says both lines can be kept. Either way the latest line moves to i, so a
      // third copy is compared with the second.
      const auto [it, first] = seen.emplace(key, i);
      if (!first && Compatible(view, it->second, i)) {
        findings.Warn(i, U8(key) + " is given twice in " + SectionName(s.section) +
                             " (also on line " + std::to_string(view.origin[it->second]) +
                             "); the last one counts");
      }
      it->second = i;
    }
  }
  // The flag is set only after a clean engine run, in which <PROGRAMINFO> was found, so start - 1u
  // is its marker line. The warning goes on the last UNINSTALLSUPPORT: line in the section, or on
  // the marker line when there is none.
  if (view.uninstaller_missing) {
    const auto range = view.sections.Content(Section::kProgramInfo);
    size_t at = view.sections[Section::kProgramInfo].start - 1u;
    for (size_t i = range.first; i < range.last; ++i) {
      if (text::ContainsNoCase(view.lines[i], u"UNINSTALLSUPPORT:")) at = i;
    }
    // The engine's own warning (translation text 35, in English).
    findings.Warn(at,
                  "WARNING: No uninstall program was detected in this setup package. You will be "
                  "unable to uninstall this program if you choose to install it.");
  }
}

// ---- item lines ----

namespace {

// The entry of folder whose name matches name without regard to case, as
// Windows would find it.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // The exact name is tried first, and only then a case-insensitive scan of the folder. A folder
  // that cannot be read yields no entries and nullopt.
  if (fs::exists(folder / name, error)) return folder / name;
  const Text wanted = text::ToUpper(text::FromUtf8(name));
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (text::ToUpper(text::FromUtf8(entry.path().filename().string())) == wanted) return entry.path();
  }
  return std::nullopt;
}

// Both arguments are expected to be upper-cased. "*" matches any run of characters, including an
// empty one, at each split point; "?" matches one character. "*.*" also matches names without a
// dot. For example, "A?C*" matches "ABCDE".
bool WildcardMatch(TextView pattern, TextView name) {
  if (pattern == u"*.*" || pattern == u"*") return true;
  if (pattern.empty()) return name.empty();
  if (pattern[0] == u'*') {
    for (size_t i = 0; i <= name.size(); ++i) {
      if (WildcardMatch(pattern.substr(1), name.substr(i))) return true;
    }
    return false;
  }
  return !name.empty() && (pattern[0] == u'?' || pattern[0] == name[0]) &&
         WildcardMatch(pattern.substr(1), name.substr(1));
}

bool AnyMatch(const fs::path& folder, TextView pattern, bool recursive) {
  std::error_code error;
  const Text upper = text::ToUpper(pattern);
  // Without recursion, disable_recursion_pending before each step keeps the walk inside the folder
  // itself. Only regular files can match. Any error ends the walk and the function returns false.
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
       it.increment(error)) {
    if (!recursive) it.disable_recursion_pending();
    if (it->is_regular_file(error) &&
        WildcardMatch(upper, text::ToUpper(text::FromUtf8(it->path().filename().string())))) {
      return true;
    }
  }
  return false;
}

// The source of an install line, relative to the payload folder, is there.
bool SourcePresent(const fs::path& payload, Text source) {
  // Everything from <RECURSIVE> on is cut off, and the marker switches on the recursive search.
  // The path is split on backslashes with empty parts dropped. Each folder part is found without
  // regard to case. The last part is either a wildcard pattern or an entry name, which may be a
  // file or a folder. For example, "Bin\*.dll<RECURSIVE>" searches Bin and everything below it.
  bool recursive = false;
  const size_t marker = text::FindNoCase(source, u"<RECURSIVE>");
  if (marker != text::npos) {
    source.erase(marker);
    recursive = true;
  }
  std::vector<std::string> parts;
  // start moves to one past each backslash, so it ends beyond size after the last part.
  for (size_t start = 0; start <= source.size();) {
    size_t end = source.find(u'\\', start);
    if (end == text::npos) end = source.size();
    if (end > start) parts.push_back(U8(TextView(source).substr(start, end - start)));
    start = end + 1;
  }
  if (parts.empty()) return false;
  fs::path at = payload;
  for (size_t k = 0; k + 1 < parts.size(); ++k) {
    const auto next = FindEntry(at, parts[k]);
    if (!next) return false;
    at = *next;
  }
  const Text last = text::FromUtf8(parts.back());
  if (last.find_first_of(u"*?") != text::npos) return AnyMatch(at, last, recursive);
  return FindEntry(at, parts.back()).has_value();
}

}  // namespace

// Each registry line is parsed alone, so one bad line cannot hide the warnings on the others. Its
// StatementError is dropped because the engine run reports errors. The install sources are checked
// only when a payload folder is given.
void CheckItemLines(const DefinitionView& view, const fs::path& payload, Findings& findings) {
  const auto registry = view.sections.Content(Section::kRegistry);
  for (size_t i = registry.first; i < registry.last && i < view.lines.size(); ++i) {
    const std::vector<Text> one = {view.lines[i]};
    try {
      definition::ParseRegistrySection(one, [&](TextView message) { findings.Warn(i, U8(message)); });
    } catch (const definition::StatementError&) {
    }
  }
  if (payload.empty()) return;
  const auto install = view.sections.Content(Section::kInstall);
  for (size_t i = install.first; i < install.last && i < view.lines.size(); ++i) {
    const definition::stmt::Line line(view.lines[i]);
    if (!line.Has(u"<TO>") || line.Has(u"KVXINTERNETUPDATER.EXE")) continue;
    const Text source = text::Trim(line.Cut(0, line.Find(u"<TO>")));
    // A source named through a placeholder or an absolute path lies outside the payload.
    const size_t recursive = text::FindNoCase(source, u"<RECURSIVE>");
    const TextView named = TextView(source).substr(0, recursive);
    // Only the part before <RECURSIVE> is tested, because that marker itself contains "<". Empty
    // sources are skipped as well.
    if (named.empty() || named.find_first_of(u":<") != text::npos || text::StartsWith(named, u"\\\\")) {
      continue;
    }
    // One leading backslash is dropped, so "\Bin\x.dll" is read relative to the payload folder.
    const Text relative(TextView(source).substr(text::StartsWith(source, u"\\") ? 1 : 0));
    if (!SourcePresent(payload, relative)) {
      std::string message = "\"";
      message += U8(relative);
      message += "\" is not in the payload folder ";
      message += payload.string();
      findings.Warn(i, message);
    }
  }
}

// ---- placeholders ----

namespace {

// Markers and placeholders the engine reads after the early placeholders are
// put in: item markers, the late folders, and the markers of later steps.
constexpr TextView kKnownMarkers[] = {
    u"<32BIT>", u"<64BIT>", u"<ACCESSFOLDER>", u"<ARGUMENTS>", u"<DISABLEDBYUSER>", u"<EXIST>",
    u"<FLAGS>", u"<FOLDERNOTFOUND>", u"<FUNCTION:ACCNUMBIT>", u"<HTML>", u"<ICON>", u"<IF>",
    u"<IMP>", u"<LINENUM>", u"<LOCATION>", u"<NAME>", u"<NARUNASNA>", u"<NODATA>", u"<NOREG>",
    u"<NOTEXIST>", u"<NOUAC>", u"<NOUNINSTALL>", u"<NOUPGRADE>", u"<NOWAIT>", u"<ORIGREM>",
    u"<ORIGSOURCE>", u"<PROGRAMFOLDER>", u"<RANDOM>", u"<RECURSIVE>", u"<REG32>", u"<REG64>",
    u"<REMOVEPROGRAMFOLDERS>", u"<RIGHT>", u"<RUN>", u"<SYSTEMFOLDER32BIT>",
    u"<SYSTEMFOLDER64BIT>", u"<TO>", u"<TYPE>", u"<UNCHECKED>", u"<UNINSTALLPROGRAM>",
    u"<UPGRADEFOLDER>", u"<UPGRADEPATH>", u"<USE>", u"<USERCHOICE>", u"<USING>", u"<VALUE>",
    u"<WINDOWSTATE>", u"<WITH>", u"<YESREG>"};

// The early placeholders, for suggestions only: they are gone from corrected lines.
constexpr TextView kEarlyPlaceholders[] = {
    u"<WINDOWSFOLDER>", u"<SYSTEMFOLDER>", u"<SETUPFOLDER>", u"<TEMPFOLDER>",
    u"<TEMPFOLDERDESIGNATED>", u"<FUNCTION:DATE>", u"<FUNCTION:DATESTD>", u"<FUNCTION:TIME>",
    u"<FUNCTION:TIMESTD>", u"<FUNCTION:TIMESTD2>", u"<CURRENTUSER>", u"<LOUSER>", u"<ROOTDRIVE>"};

bool PlaceholderCharacter(char16_t c) {
  // The colon is included so that a token such as <FUNCTION:DATE> is read whole.
  return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u':';
}

}  // namespace

void CheckPlaceholders(const DefinitionView& view, Findings& findings) {
  // The corrected lines have to share view.lines' numbering. When the engine stopped before the
  // early placeholders they are empty, and nothing is checked. Section markers count as known but
  // are not offered as suggestions, while the early placeholders are offered only as suggestions.
  if (view.corrected.size() != view.lines.size()) return;
  std::set<TextView> known(std::begin(kKnownMarkers), std::end(kKnownMarkers));
  std::vector<TextView> suggestions(std::begin(kKnownMarkers), std::end(kKnownMarkers));
  suggestions.insert(suggestions.end(), std::begin(kEarlyPlaceholders), std::end(kEarlyPlaceholders));
  for (const auto& m : definition::SectionMarkerTable()) {
    known.insert(m.start);
    known.insert(m.end);
  }
  const auto free = FreeTextLines(view);
  // Marks the body lines of every TASKSCHEDULERITEM: block, which are skipped below. An opener
  // without a closer marks every line after it.
  const auto tasks = [&] {
    std::vector<bool> body(view.lines.size(), false);
    for (size_t i = 0; i < view.lines.size(); ++i) {
      if (!text::ContainsNoCase(view.lines[i], u"TASKSCHEDULERITEM:")) continue;
      for (size_t j = i + 1; j < view.lines.size() && !text::ContainsNoCase(view.lines[j], u"/TASKSCHEDULERITEM"); ++j) body[j] = true;
    }
    return body;
  }();
  for (size_t i = 0; i < view.corrected.size(); ++i) {
    if (free[i] || tasks[i]) continue;
    const Text upper = text::ToUpper(view.corrected[i]);
    // A line that is a marker alone is a section line, checked with the sections.
    if (LooksLikeMarker(text::Trim(upper))) continue;
    // Each "<" starts a candidate. An optional "/" and a run of placeholder characters must be
    // followed directly by ">". So "< TO>" and "<>" are passed over.
    for (size_t open = upper.find(u'<'); open != text::npos; open = upper.find(u'<', open + 1)) {
      size_t close = open + 1;
      if (close < upper.size() && upper[close] == u'/') ++close;
      while (close < upper.size() && PlaceholderCharacter(upper[close])) ++close;
      if (close >= upper.size() || upper[close] != u'>' || close == open + 1) continue;
      const TextView token = TextView(upper).substr(open, close - open + 1);
      if (known.count(token)) continue;
      findings.Warn(i, "unknown placeholder " + U8(token) + "; did you mean " +
                           U8(Nearest(token, suggestions)) + "?");
    }
    // The marker is in the corrected line but not in the line as written, so the early placeholder
    // step put it there. Lines with <REGVAL: are left out.
    if (text::Contains(upper, definition::kFolderNotFound) &&
        !text::ContainsNoCase(view.lines[i], definition::kFolderNotFound) &&
        !text::ContainsNoCase(view.lines[i], u"<REGVAL:")) {
      findings.Warn(i, "a placeholder on this line names no folder on a standard Windows 10 "
                       "computer; the engine puts <FOLDERNOTFOUND> in its place");
    }
  }
}

}  // namespace kvx::packager::lint
