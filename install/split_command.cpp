#include "install/split_command.h"

namespace kvx::install {
namespace {

using text::npos;
using text::Text;
using text::TextView;

// A backslash that begins a drive path ("C:\") or a network path ("\\server").
bool NewPathStartsAt(TextView s, size_t k) {
  return (k > 0 && s[k - 1] == u':') || (k + 1 < s.size() && s[k + 1] == u'\\');
}

// The path ends before a later path; blank is the first blank after the dot
// under scan, k the backslash that begins the later path.
size_t NewPathEnd(TextView s, size_t blank, size_t k) {
  size_t q = s.rfind(u' ', k);
  if (q == blank) return blank;
  size_t t = s.rfind(u'.', q);
  size_t end = s.find(u' ', t);
  return end == npos ? q : end;
}

bool ThreeFromHoldBlank(TextView s, size_t n) {
  return s.substr(n, 3).find(u' ') != npos;
}

// The first position of one character at or after a point that only moves
// forward. A search that found nothing before its answer stays valid for every
// later point up to that answer, so a walk over all the dots of a long command
// reads it about once per character looked for instead of once per dot.
class NextOf {
 public:
  NextOf(TextView s, char16_t c) : s_(s), c_(c) {}
  size_t From(size_t from) {
    if (from < searched_from_ || (found_ != npos && from > found_)) {
      searched_from_ = from;
      found_ = s_.find(c_, from);
    }
    return found_;
  }

 private:
  TextView s_;
  char16_t c_;
  size_t searched_from_ = npos;  // no search yet
  size_t found_ = npos;
};

struct DotScan {
  explicit DotScan(TextView s) : blank(s, u' '), backslash(s, u'\\'), dot(s, u'.') {}
  NextOf blank, backslash, dot;
};

// Decides for the dot at d where the path ends (the end index), or npos to go
// on with the next dot.
size_t EndForDot(TextView s, size_t d, DotScan& scan) {
  const size_t b = scan.blank.From(d + 1);
  if (b == npos) return s.size();
  const size_t k = scan.backslash.From(d + 1);
  const size_t n = scan.dot.From(d + 1);
  const bool has_k = k != npos, has_n = n != npos;
  if (has_n && n < b) return npos;
  if (has_k && k < b) return has_n ? npos : b;
  if (has_k && has_n) return NewPathStartsAt(s, k) ? NewPathEnd(s, b, k) : npos;
  if (has_k) return NewPathStartsAt(s, k) ? NewPathEnd(s, b, k) : b;
  // A later dot that starts an extension keeps the blank inside the file name
  // ("my tool.v2 run.cfg"); otherwise the path ends at the blank.
  if (!has_n || n + 4 > s.size() || ThreeFromHoldBlank(s, n)) return b;
  return npos;
}

size_t UnquotedPathEnd(TextView s) {
  DotScan scan(s);
  for (size_t d = s.find(u'.'); d != npos; d = scan.dot.From(d + 1)) {
    const size_t end = EndForDot(s, d, scan);
    if (end != npos) return end;
    if (d + 3 >= s.size()) break;
  }
  return s.size();
}

// Program path and how many characters of the command it used, quotes
// included, so the arguments start right after it.
struct ProgramPart {
  Text path;
  size_t used = 0;
  bool quoted = false;
};

ProgramPart ReadProgramPart(TextView s) {
  if (!s.empty() && s[0] == u'"') {
    const size_t close = s.find(u'"', 1);
    if (close == npos) return {Text(s.substr(1)), s.size(), true};
    return {Text(s.substr(1, close - 1)), close + 1, true};
  }
  const size_t end = UnquotedPathEnd(s);
  const size_t path_end = (end > 0 && s[end - 1] == u'"') ? end - 1 : end;
  return {Text(s.substr(0, path_end)), end, false};
}

}  // namespace

SplitCommandResult SplitCommand(TextView command) {
  ProgramPart program = ReadProgramPart(command);
  SplitCommandResult result;
  const size_t slash = program.path.rfind(u'\\');
  result.file_name = slash == npos ? program.path : program.path.substr(slash + 1);
  if (slash != npos && slash > 0) result.folder = program.path.substr(0, slash);
  result.arguments = text::Trim(command.substr(program.used));
  result.program_path = std::move(program.path);
  result.quoted = program.quoted;
  return result;
}

}  // namespace kvx::install
