// Registry conditions: a key, a value, or a value compared with a condition,
// tried in the registry views the prerequisite names.
#include <vector>

#include "checks/custom_prerequisites_internal.h"
#include "install/file_versions.h"
#include "install/registry_access.h"

namespace kvx::checks::prereq {
namespace {

using platform::RegistryView;
constexpr TextView kOrGreater = u"[ORGREATER]";

std::vector<RegistryView> ViewsToTry(const PrerequisiteRun& run) {
  // On 32-bit Windows only the current view is tried; on 64-bit, registry_view 1 means 64-bit
  // only, 2 means 32-bit only, and any other value tries 64-bit, then 32-bit.
  if (!run.context.system.Is64BitWindows) return {run.context.CurrentRegistryView};
  switch (run.prerequisite.registry_view) {
    case 1:
      return {RegistryView::k64};
    case 2:
      return {RegistryView::k32};
    default:
      return {RegistryView::k64, RegistryView::k32};
  }
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Candidates for "...\Name12.3Suffix[ORGREATER]rest": Name12.3 to Name31.23,
// each major from minor 0 (the first from the given minor) to 20 above.
std::vector<Text> OrGreaterCandidates(TextView key) {
  // Callers only reach this with the marker present; the number used is the first digit run in the
  // last key segment before the marker.
  const size_t marker = text::FindNoCase(key, kOrGreater);
  const TextView before = key.substr(0, marker);
  const TextView after = key.substr(marker + kOrGreater.size());
  const size_t slash = before.rfind(u'\\');
  const size_t start = slash == text::npos ? 0 : slash + 1;
  size_t digits = start;
  while (digits < before.size() && !IsDigit(before[digits])) ++digits;
  // With no digits in that segment the only candidate is the key with the marker removed.
  if (digits == before.size()) return {Text(before) + Text(after)};
  size_t end = digits;
  while (end < before.size() && IsDigit(before[end])) ++end;
  const int64_t major = text::LeadingInteger(before.substr(digits, end - digits));
  // A minor exists only when the major is directly followed by a dot and a digit.
  const bool has_minor = end + 1 < before.size() && before[end] == u'.' && IsDigit(before[end + 1]);
  size_t number_end = end;
  int64_t minor = 0;
  if (has_minor) {
    number_end = end + 1;
    while (number_end < before.size() && IsDigit(before[number_end])) ++number_end;
    minor = text::LeadingInteger(before.substr(end + 1, number_end - end - 1));
  }
  const Text head(before.substr(0, digits));
  const Text tail = Text(before.substr(number_end)) + Text(after);
  std::vector<Text> candidates;
  // Without a minor the majors run from the given one to 20 above, e.g. "Name12" gives Name12 to
  // Name32, 21 keys.
  if (!has_minor) {
    for (int64_t m = major; m <= major + 20; ++m)
      candidates.push_back(head + text::FromInt(m) + tail);
    return candidates;
  }
  // With a minor, 20 majors are tried with 21 minors each: "12.3" gives 12.3 to 12.23, then 13.0
  // to 13.20, through 31.0 to 31.20, 420 keys.
  for (int64_t m = major; m < major + 20; ++m) {
    const int64_t from = m == major ? minor : 0;
    for (int64_t n = from; n <= from + 20; ++n) {
      candidates.push_back(head + text::FromInt(m) + u"." + text::FromInt(n) + tail);
    }
  }
  return candidates;
}

Text FindOrGreaterKey(PrerequisiteRun& run, const Text& key) {
  run.report.Add(u"[ORGREATER] found for: '" + key + u"'.");
  const auto candidates = OrGreaterCandidates(key);
  const auto exists = [&](const Text& k) {
    const auto split = install::SplitRegistryRoot(k);
    return install::RegistryKeyExists(run.context, split.root, split.path);
  };
  // Candidates are tried in order and the first existing one wins; only the first miss and the
  // last candidate are reported, so the report stays short.
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (exists(candidates[i])) {
      run.report.Add(u"Checking possible key: '" + candidates[i] + u"'. The key DOES exist.");
      return candidates[i];
    }
    if (i == 0) {
      run.report.Add(u"Checking possible key: '" + candidates[0] + u"'. The key does not exist.");
      run.report.Add(u"Now checking up to: '" + candidates.back() + u"'.");
    }
  }
  // When no candidate exists, the first one is returned, so the key or value check runs on it and
  // reports the failure.
  return candidates.front();
}

struct Split {
  Text number, letters;
};
Split SplitNumber(TextView value) {
  Split split;
  // Digits and dots go to number and every other character to letters, in order, e.g. "10.2b"
  // gives "10.2" and "b".
  for (char16_t c : value) (IsDigit(c) || c == u'.' ? split.number : split.letters) += c;
  return split;
}

bool OrderingHolds(EngineContext& context, const Text& actual, const Text& expected,
                   bool at_least) {
  // Texts equal apart from case and surrounding spaces pass at once; otherwise the letters must
  // match ignoring case, and only the number parts are compared.
  if (text::EqualsNoCase(text::Trim(actual), text::Trim(expected))) return true;
  Split a = SplitNumber(text::Trim(actual));
  Split e = SplitNumber(text::Trim(expected));
  if (!text::EqualsNoCase(a.letters, e.letters)) return false;
  const int16_t result = install::CompareVersions(context, a.number, e.number, true);
  // At least rejects only a kSourceOlder result and at most only kSourceNewer, so versions
  // CompareVersions finds equal pass both.
  return at_least ? result != install::kSourceOlder : result != install::kSourceNewer;
}

bool Holds(EngineContext& context, const Text& actual, const Condition& c) {
  // Only the actual value is trimmed here; the expected text is compared as the condition holds
  // it.
  const bool same = text::EqualsNoCase(text::Trim(actual), c.expected);
  switch (c.op) {
    case Operator::kEqual:
      return same;
    case Operator::kNotEqual:
      return !same;
    case Operator::kAtLeast:
      return OrderingHolds(context, actual, c.expected, true);
    case Operator::kAtMost:
      return OrderingHolds(context, actual, c.expected, false);
    case Operator::kRange:
      break;
  }
  // A range holds only when the value is at least the lower bound and at most the upper.
  return OrderingHolds(context, actual, c.expected, true) &&
         OrderingHolds(context, actual, c.upper, false);
}

// Report wording between the actual and the expected text; a range uses the greater-or-equal
// wording and CompareValue appends the upper bound.
TextView LinkOf(Operator op, bool ok) {
  switch (op) {
    case Operator::kEqual:
      return ok ? u"' and needed to be '" : u"' but needed to be '";
    case Operator::kAtLeast:
    case Operator::kRange:
      return ok ? u"' and needed to be greater than or equal to '"
                : u"' but needed to be greater than or equal to '";
    case Operator::kAtMost:
      return ok ? u"' and needed to be less than or equal to '"
                : u"' but needed to be less than or equal to '";
    case Operator::kNotEqual:
      break;
  }
  return u"' and needed to be NOT equal to '";
}

CheckOutcome CompareValue(PrerequisiteRun& run, const Text& key, const Text& name,
                          const Text& actual, const Text& condition_text) {
  // Text starting with no operator becomes an equality with the whole text, e.g. "5.0" behaves as
  // "=5.0".
  Condition c =
      ParseCondition(condition_text).value_or(Condition{Operator::kEqual, condition_text, {}});
  const bool ok = Holds(run.context, actual, c);
  Text expected = c.expected;
  if (c.op == Operator::kRange) expected += u"' and less than or equal to '" + c.upper;
  const bool ordering = c.op != Operator::kEqual && c.op != Operator::kNotEqual;
  run.report.Add((ok ? u"Success on registry value: '" : u"Failed on registry value: '") + name +
                 u"' in '" + key + u"'. The content of this value was '" + actual +
                 Text(LinkOf(c.op, ok)) + expected + u"'" + (!ok && ordering ? u"." : u""));
  return ok ? CheckOutcome::kPassed : CheckOutcome::kFailed;
}

CheckOutcome CheckInView(PrerequisiteRun& run, const definition::PrerequisiteRegistryCheck& check,
                         Text key) {
  // The [ORGREATER] search runs once per view, since EvaluateRegistryCheck sets the view before
  // each call.
  if (text::ContainsNoCase(key, kOrGreater)) key = FindOrGreaterKey(run, key);
  const auto split = install::SplitRegistryRoot(key);
  // No value name checks only that the key exists; a name without a condition checks only that the
  // value exists; a condition compares the value's text.
  if (!check.value_name) {
    const bool exists = install::RegistryKeyExists(run.context, split.root, split.path);
    run.report.Add(exists ? u"Success on registry key: '" + key + u"'. The key does exist."
                          : u"Failed on registry key: '" + key + u"'. The key does not exist.");
    return exists ? CheckOutcome::kPassed : CheckOutcome::kFailed;
  }
  const Text& name = *check.value_name;
  install::RegistryData data;
  const int code = install::ReadRegistryValue(run.context, split.root, split.path, name, data);
  // Any nonzero code from ReadRegistryValue counts as a missing value, and the code is reported.
  if (code != 0) {
    run.report.Add(u"Failed on registry value: '" + name + u"' in '" + key +
                   u"'. The value does not exist. The function return code was '" +
                   text::FromInt(code) + u"'");
    return CheckOutcome::kFailed;
  }
  if (!check.condition) {
    run.report.Add(u"Success on registry value: '" + name + u"' in '" + key +
                   u"'. The value does exist.");
    return CheckOutcome::kPassed;
  }
  return CompareValue(run, key, name, data.AsText(), text::Trim(*check.condition));
}

}  // namespace

CheckOutcome EvaluateRegistryCheck(PrerequisiteRun& run,
                                   const definition::PrerequisiteRegistryCheck& check) {
  const Text key = text::Trim(check.key_path);
  // The caller's view is restored after the loop, whatever the outcome, so later registry access
  // is not left in a check's view.
  const RegistryView saved = run.context.CurrentRegistryView;
  CheckOutcome outcome = CheckOutcome::kFailed;
  for (RegistryView view : ViewsToTry(run)) {
    if (run.context.system.Is64BitWindows) {
      run.report.Add(view == RegistryView::k64 ? u"Setting registry view to 64-bit."
                                               : u"Setting registry view to 32-bit.");
    }
    run.context.CurrentRegistryView = view;
    outcome = CheckInView(run, check, key);
    // The first view that passes ends the loop; otherwise the outcome of the last view tried is
    // returned.
    if (outcome == CheckOutcome::kPassed) break;
  }
  run.context.CurrentRegistryView = saved;
  return outcome;
}

}  // namespace kvx::checks::prereq
