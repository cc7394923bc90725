#include "uninstaller/path_rails.h"

namespace kvx::uninstaller {
namespace {

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

Text ComponentProblem(TextView part, bool last) {
  if (part.empty()) return u"an empty path component";
  if (part == u"." || part == u"..") return u"a \".\" or \"..\" component";
  if (part.back() == u'.' || part.back() == u' ')
    return u"a component that ends in a dot or a blank";
  for (char16_t c : part) {
    if (c < 0x20 || c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'|' || c == u'"')
      return u"a character Windows refuses in names";
    if (!last && (c == u'*' || c == u'?')) return u"a wildcard before the last component";
  }
  if (text::EqualsNoCase(part, u"Sysnative")) return u"the Sysnative alias";
  return Text();
}

}  // namespace

Text PathRailProblem(TextView path) {
  if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\')
    return u"a network, administrative-share or device path";
  if (path.size() < 3 || !IsLetter(path[0]) || path[1] != u':' || path[2] != u'\\')
    return u"not a full local path";
  TextView rest = path.substr(3);
  if (!rest.empty() && rest.back() == u'\\') rest.remove_suffix(1);  // a folder's own backslash
  if (rest.empty()) return Text();
  size_t from = 0;
  while (true) {
    const size_t to = rest.find(u'\\', from);
    const bool last = to == TextView::npos;
    const Text problem = ComponentProblem(rest.substr(from, last ? TextView::npos : to - from), last);
    if (!problem.empty()) return problem;
    if (last) return Text();
    from = to + 1;
  }
}

Text ExpandShortNames(platform::FileSystem& files, TextView path) {
  if (path.find(u'~') == TextView::npos) return Text(path);
  // The longest existing front part is expanded; what follows it does not
  // exist, so no other name of it can reach anything.
  size_t end = path.size();
  while (true) {
    Text expanded;
    if (files.GetLongPathName(path.substr(0, end), expanded) == 0 && !expanded.empty()) {
      return expanded + Text(path.substr(end));
    }
    const size_t cut = path.rfind(u'\\', end - 1);
    if (cut == TextView::npos || cut < 3) break;  // "C:\" has no other name
    end = cut;
  }
  return Text(path);
}

}  // namespace kvx::uninstaller
