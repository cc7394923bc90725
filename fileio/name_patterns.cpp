// Name patterns of the form prefix "*." extension, compared case-insensitively.
#include "fileio/file_layer_internal.h"

namespace kvx::fileio::internal {

// Patterns are split at ';', trimmed and upper-cased. "LOG*.TXT; readme" gives the
// prefix/extension pair LOG/TXT and the exact name README.
NamePatterns::NamePatterns(TextView patterns) {
  const Text whole = text::Trim(patterns);
  // No pattern at all, or a single "*.*", matches every name.
  if (whole.empty() || whole == u"*.*") {
    all_ = true;
    return;
  }
  size_t from = 0;
  // Runs one step past the last ';' so that a final piece without a separator is kept.
  while (from <= whole.size()) {
    size_t cut = whole.find(u';', from);
    if (cut == text::npos) cut = whole.size();
    const Text one = text::ToUpper(text::Trim(TextView(whole).substr(from, cut - from)));
    from = cut + 1;
    if (one.empty()) continue;
    const size_t star = one.find(u"*.");
    if (star == text::npos) {
      patterns_.push_back({one, Text(), true});
    } else {
      patterns_.push_back({one.substr(0, star), one.substr(star + 2), false});
    }
  }
}

bool NamePatterns::Matches(TextView name) const {
  if (all_) return true;
  const Text upper = text::ToUpper(name);
  for (const Pattern& p : patterns_) {
    if (p.exact) {
      if (upper == p.prefix) return true;
      continue;
    }
    if (p.extension == u"*") {
      // A bare "*.*" among several patterns matches nothing.
      if (!p.prefix.empty() && text::StartsWith(upper, p.prefix)) return true;
      continue;
    }
    if (!text::StartsWith(upper, p.prefix)) continue;
    // The extension may appear anywhere after the prefix, so LOG*.TXT matches LOG1.TXT and also
    // LOG1.TXT.BAK.
    if (upper.find(u"." + p.extension, p.prefix.size()) != text::npos) return true;
  }
  return false;
}

}  // namespace kvx::fileio::internal
