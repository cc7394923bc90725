/*
 * Reads a file's fixed version and version strings through the shell, and compares two version
 * texts. Each text is split into a numeric part and a tag, and the numeric part into four fields.
 * Each pair of fields is zero-padded to a common width, and the joined digits are parsed as
 * numbers and compared. Equal numbers with tags that differ, ignoring case, are decided by
 * CompareTags. CompareVersions adds the two log lines to CompareVersionTexts.
 */
#include "install/file_versions.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvx::install {
namespace {

using text::Text;
using text::TextView;

// Longest version string that GetVersionString returns.
constexpr size_t kMaxVersionString = 255;
constexpr size_t kFieldCount = 4;

struct SplitVersion {
  Text numeric, tag;
};

bool IsNumericChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

// Digits and dots up to the first other character that is not a blank; a
// blank before that point belongs to the tag without starting it.
SplitVersion Split(TextView version) {
  SplitVersion split;
  bool tag_started = false;
  for (char16_t c : version) {
    if (!tag_started && IsNumericChar(c)) {
      split.numeric += c;
    } else {
      split.tag += c;
      tag_started = tag_started || c != u' ';
    }
  }
  return split;
}

// "1.2.3.4.5" -> 1, 2, 3, 5; "1..3" -> 1, 3; ".0" -> 0, 0. The text after the
// last dot fills the first field still empty.
std::array<Text, kFieldCount> Fields(TextView numeric) {
  // The numeric part must hold a dot, which Normalise guarantees. "1.2" gives "1", then "2" as the
  // text after the last dot filling the second field, and the last two fields stay empty. Only the
  // first field is trimmed.
  std::array<Text, kFieldCount> fields;
  const size_t first = numeric.find(u'.');
  fields[0] = text::Trim(numeric.substr(0, first));
  // A numeric part that starts with a dot gets 0 as its first field.
  if (fields[0].empty()) fields[0] = u"0";
  const size_t second = numeric.find(u'.', first + 1);
  if (second != TextView::npos) {
    fields[1] = Text(numeric.substr(first + 1, second - first - 1));
    const size_t third = numeric.find(u'.', second + 1);
    if (third != TextView::npos) fields[2] = Text(numeric.substr(second + 1, third - second - 1));
  }
  const Text last(numeric.substr(numeric.rfind(u'.') + 1));
  for (Text& field : fields) {
    if (field.empty()) {
      field = last;
      break;
    }
  }
  return fields;
}

void PadLeft(Text& field, size_t width) {
  if (field.size() < width) field.insert(0, width - field.size(), u'0');
}

// An empty digit string counts as 0.
double DigitsValue(TextView digits) {
  if (digits.empty()) return 0;
  const std::string ascii = text::ToUtf8(digits);
  return std::strtod(ascii.c_str(), nullptr);
}

bool TrimmedEmpty(TextView tag) { return text::Trim(tag).empty(); }

// Which of two equal numbers with different tags is newer: "alpha" is older
// than "beta", both are older than a release without a tag.
int16_t CompareTags(TextView source_tag, TextView target_tag) {
  // Alpha and beta match the whole trimmed tag on one side but only a contained word on the other.
  // Failing those rules, an empty tag is newer, and other tags compare by their upper-case text,
  // so "rc1" is older than "rc2".
  const Text s = text::ToLower(text::Trim(source_tag));
  const Text t = text::ToLower(text::Trim(target_tag));
  if (s == u"alpha" && (text::ContainsNoCase(target_tag, u"beta") || TrimmedEmpty(target_tag))) {
    return kSourceOlder;
  }
  if (s == u"beta" && text::ContainsNoCase(target_tag, u"alpha")) return kSourceNewer;
  if (s == u"beta" && TrimmedEmpty(target_tag)) return kSourceOlder;
  if (t == u"alpha" && (text::ContainsNoCase(source_tag, u"beta") || TrimmedEmpty(source_tag))) {
    return kSourceNewer;
  }
  if (t == u"beta" && text::ContainsNoCase(source_tag, u"alpha")) return kSourceOlder;
  if (t == u"beta" && TrimmedEmpty(source_tag)) return kSourceNewer;
  if (source_tag.empty()) return kSourceNewer;
  if (target_tag.empty()) return kSourceOlder;
  const int order = text::ToUpper(source_tag).compare(text::ToUpper(target_tag));
  return order > 0 ? kSourceNewer : order == 0 ? kSameVersion : kSourceOlder;
}

// The shortest general form: whole numbers as digits, very large ones with an
// exponent ("1.02030405060708E+19").
Text NumberText(double value) {
  // %.15G keeps 15 significant digits and uses an exponent for larger numbers.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  return text::FromUtf8(buffer);
}

// Gives a numeric part without a dot its ".0", in the caller's text too.
SplitVersion Normalise(Text& version) {
  SplitVersion split = Split(version);
  if (split.numeric.find(u'.') == Text::npos) {
    split.numeric += u".0";
    version = split.numeric + split.tag;
  }
  return split;
}

}  // namespace

bool ReadFileVersion(platform::Shell& shell, TextView path, FileVersion& version) {
  version = {};
  platform::FileVersionInfo info;
  // A nonzero return from the shell, or no fixed version block, leaves 0.0.0.0.
  if (shell.GetFileVersion(path, info) != 0 || !info.has_fixed) return false;
  version = {info.major, info.minor, info.build, info.revision};
  return true;
}

Text VersionText(const FileVersion& v) {
  return text::FromUInt(v.Major) + u"." + text::FromUInt(v.Minor) + u"." +
         text::FromUInt(v.Build) + u"." + text::FromUInt(v.Revision);
}

Text GetVersionString(platform::Shell& shell, TextView path, TextView name) {
  Text value;
  if (shell.GetVersionString(path, name, value) != 0) return {};
  // Text after an embedded NUL is dropped before the length cap.
  value = text::CutAtNul(value);
  if (value.size() > kMaxVersionString) value.resize(kMaxVersionString);
  return value;
}

VersionComparison CompareVersionTexts(Text& source, Text& target) {
  const SplitVersion s = Normalise(source);
  const SplitVersion t = Normalise(target);
  auto source_fields = Fields(s.numeric);
  auto target_fields = Fields(t.numeric);
  Text source_digits, target_digits;
  for (size_t i = 0; i < kFieldCount; ++i) {
    // Padding each field to the wider of the pair lets the joined digits compare by value. "1.10"
    // against "1.9" joins "110" against "109", so the source is newer. The empty last fields add
    // nothing.
    const size_t width = std::max(source_fields[i].size(), target_fields[i].size());
    PadLeft(source_fields[i], width);
    PadLeft(target_fields[i], width);
    source_digits += source_fields[i];
    target_digits += target_fields[i];
  }
  VersionComparison c{kSameVersion, DigitsValue(source_digits), DigitsValue(target_digits),
                      s.tag, t.tag};
  if (c.source_number > c.target_number) {
    c.result = kSourceNewer;
  } else if (c.source_number < c.target_number) {
    c.result = kSourceOlder;
  } else if (!(s.tag.empty() && t.tag.empty()) && !text::EqualsNoCase(s.tag, t.tag)) {
    c.result = CompareTags(s.tag, t.tag);
  }
  return c;
}

Text SourceCompareLine(const VersionComparison& c) {
  return u"Source version compare: " + NumberText(c.source_number) + c.source_tag;
}

Text TargetCompareLine(const VersionComparison& c) {
  return u"Target version compare: " + NumberText(c.target_number) + c.target_tag;
}

int16_t CompareVersions(EngineContext& context, Text& source, Text& target, bool quiet) {
  const VersionComparison comparison = CompareVersionTexts(source, target);
  if (!quiet) {
    context.log.LogEvent(SourceCompareLine(comparison));
    context.log.LogEvent(TargetCompareLine(comparison));
  }
  return comparison.result;
}

}  // namespace kvx::install
