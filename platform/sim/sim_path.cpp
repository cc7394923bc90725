#include "platform/sim/sim_path.h"

namespace kvx::sim {
namespace {

namespace we = platform::win_error;

constexpr size_t kMaxComponent = 255;

bool IsInvalidChar(char16_t c, bool wildcard_ok) {
  if (c < 0x20) return true;
  switch (c) {
    case u'<': case u'>': case u':': case u'"': case u'|': case u'/':
      return true;
    case u'*': case u'?':
      return !wildcard_ok;
    default:
      return false;
  }
}

// Win32 drops trailing dots and blanks of each component of a normal path.
Text StripTrailingDotsAndBlanks(TextView part) {
  size_t end = part.size();
  while (end > 0 && (part[end - 1] == u'.' || part[end - 1] == u' ')) --end;
  return Text(part.substr(0, end));
}

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

void AppendComponents(TextView rest, bool long_form, std::vector<Text>& parts) {
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(u'\\', start);
    if (end == text::npos) end = rest.size();
    TextView part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    Text name = long_form ? Text(part) : StripTrailingDotsAndBlanks(part);
    if (!name.empty()) parts.push_back(std::move(name));
  }
}

// "server\share\rest" into the root and the rest.
platform::WinError SplitUnc(TextView s, SimPath& out, TextView& rest) {
  size_t server_end = s.find(u'\\');
  if (server_end == text::npos || server_end == 0) return we::kPathNotFound;
  size_t share_end = s.find(u'\\', server_end + 1);
  if (share_end == text::npos) share_end = s.size();
  if (share_end == server_end + 1) return we::kPathNotFound;
  out.root_display = u"\\\\" + Text(s.substr(0, share_end));
  out.root_key = text::SimpleUpper(out.root_display);
  rest = share_end < s.size() ? s.substr(share_end + 1) : TextView();
  return we::kSuccess;
}

void SetDriveRoot(char16_t letter, SimPath& out) {
  out.root_display = Text(1, letter) + u":";
  out.root_key = text::SimpleUpper(out.root_display);
}

// Splits a path into root and rest; relative forms start from `current`.
platform::WinError SplitRoot(TextView s, const SimPath& current, SimPath& out, TextView& rest) {
  if (s.size() >= 2 && s[0] == u'\\' && s[1] == u'\\') return SplitUnc(s.substr(2), out, rest);
  if (s.size() >= 2 && s[1] == u':' && IsDriveLetter(s[0])) {
    SetDriveRoot(s[0], out);
    bool absolute = s.size() > 2 && s[2] == u'\\';
    if (!absolute && out.root_key == current.root_key) out.parts = current.parts;
    rest = s.substr(2);
    return we::kSuccess;
  }
  out.root_key = current.root_key;
  out.root_display = current.root_display;
  if (s.empty() || s[0] != u'\\') out.parts = current.parts;
  rest = s;
  return we::kSuccess;
}

platform::WinError SplitLongForm(TextView s, SimPath& out, TextView& rest) {
  if (text::StartsWithNoCase(s, u"UNC\\")) return SplitUnc(s.substr(4), out, rest);
  if (s.size() < 2 || s[1] != u':' || !IsDriveLetter(s[0])) return we::kPathNotFound;
  SetDriveRoot(s[0], out);
  rest = s.substr(2);
  return we::kSuccess;
}

platform::WinError CheckNames(const SimPath& path, bool wildcard_last) {
  for (size_t i = 0; i < path.parts.size(); ++i) {
    const Text& part = path.parts[i];
    if (part.size() > kMaxComponent) return we::kFilenameTooLong;
    bool wildcard_ok = wildcard_last && i + 1 == path.parts.size();
    for (char16_t c : part) {
      if (IsInvalidChar(c, wildcard_ok)) return we::kInvalidName;
    }
  }
  return we::kSuccess;
}

bool MatchFrom(TextView p, TextView n) {
  size_t pi = 0, ni = 0, star = text::npos, resume = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
      ++pi, ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      star = pi++;
      resume = ni;
    } else if (star != text::npos) {
      pi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  return pi == p.size();
}

}  // namespace

Text SimPath::KeyUpTo(size_t count) const {
  Text key = root_key;
  for (size_t i = 0; i < count && i < parts.size(); ++i) {
    key += u'\\';
    key += text::SimpleUpper(parts[i]);
  }
  return key;
}

Text SimPath::Key() const { return KeyUpTo(parts.size()); }

Text SimPath::Display() const {
  Text out = root_display;
  if (parts.empty()) return out + u"\\";
  for (const Text& part : parts) {
    out += u'\\';
    out += part;
  }
  return out;
}

platform::WinError ResolvePath(TextView raw, const SimPath& current, const PathLimits& limits,
                               SimPath& out) {
  out = SimPath();
  TextView rest;
  platform::WinError error;
  Text normal;
  if (text::StartsWith(raw, u"\\\\?\\")) {
    out.long_form = true;
    error = SplitLongForm(raw.substr(4), out, rest);
  } else {
    normal = text::ReplaceAll(raw, u"/", u"\\");
    error = SplitRoot(normal, current, out, rest);
  }
  if (error != we::kSuccess) return error;
  AppendComponents(rest, out.long_form, out.parts);
  if (!out.long_form && out.Display().size() >= limits.max_length) return limits.too_long;
  return CheckNames(out, limits.wildcard_last);
}

bool HasWildcard(TextView s) { return s.find_first_of(u"*?") != text::npos; }

bool MatchesWildcard(TextView pattern, TextView name) {
  Text p = text::SimpleUpper(pattern);
  Text n = text::SimpleUpper(name);
  if (p == u"*.*") return true;
  if (MatchFrom(p, n)) return true;
  bool ends_with_any_extension = text::EndsWith(p, u".*");
  return ends_with_any_extension && n.find(u'.') == text::npos &&
         MatchFrom(TextView(p).substr(0, p.size() - 2), n);
}

}  // namespace kvx::sim
