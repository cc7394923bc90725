// <REGISTRY>: create-key, delete-key, delete-value and set-value statements.
#include <algorithm>

#include "definition/item_parser.h"

namespace kvx::definition {
namespace {

using stmt::Line;

struct Prefixes {
  bool keep = false;
  int16_t view = kRegistryViewDefault;
};

bool CutPrefix(text::Text& value, text::TextView prefix) {
  if (!text::StartsWithNoCase(value, prefix)) return false;
  value = text::Trim(text::TextView(value).substr(prefix.size()));
  return true;
}

// The statement's text after its key, with "[KEEP]", "[64BIT]" and "[32BIT]"
// taken off its start in that order.
std::optional<Line> StatementBody(const Line& line, text::TextView key, Prefixes& prefixes) {
  auto value = line.ValueOf(key);
  if (!value) return std::nullopt;
  text::Text body = text::Trim(*value);
  prefixes.keep = CutPrefix(body, u"[KEEP]");
  if (CutPrefix(body, u"[64BIT]")) prefixes.view = kRegistryView64;
  if (CutPrefix(body, u"[32BIT]")) prefixes.view = kRegistryView32;
  return Line(body);
}

size_t Earliest(std::initializer_list<size_t> positions) {
  return std::min(positions);
}

// Parts of "key <VALUE> name <TO> data <TYPE> type <IF> condition <USING>
// file <LINENUM> n"; nothing when "<VALUE>" or "<TO>" is missing.
std::optional<RegistryStatement> SetValueFrom(const Line& body) {
  const size_t value = body.Find(u"<VALUE>");
  const size_t to = value == text::npos ? text::npos : body.Find(u"<TO>", value);
  if (to == text::npos) return std::nullopt;
  const size_t type = body.Find(u"<TYPE>", to);
  const size_t cond = body.Find(u"<IF>", to);
  const size_t file = body.Find(u"<USING>", to);
  RegistryStatement s;
  s.key_path = text::Trim(body.Cut(0, value));
  s.value_name = stmt::ValueName(text::Trim(body.Cut(value + 7, to)));
  // Each part ends where the next part of the grammar starts.
  s.data = text::Trim(body.Cut(to + 4, Earliest({type, cond, file})));
  if (type != text::npos) {
    const size_t end = Earliest({cond > type ? cond : text::npos, file > type ? file : text::npos});
    s.type = text::ToUpper(text::Trim(body.Cut(type + 6, end)));
  }
  if (cond != text::npos) {
    s.condition = text::Trim(body.Cut(cond + 4, file > cond ? file : text::npos));
  }
  if (file != text::npos) {
    const size_t number = body.Find(u"<LINENUM>", file);
    s.using_file = text::Trim(body.Cut(file + 7, number));
    s.line_number = number == text::npos ? 1 : stmt::Number16(body.Cut(number + 9));
  }
  return s;
}

class RegistryParser {
 public:
  explicit RegistryParser(const StatementWarning& warn) : warn_(warn) {}

  void Read(const Line& line) {
    Prefixes p;
    if (auto body = StatementBody(line, u"CREATEKEY:", p)) {
      Add(lists_.create_keys, KeyOnly(*body, p), p.keep);
    }
    p = {};
    if (auto body = StatementBody(line, u"DELETEKEY:", p)) Add(lists_.delete_keys, KeyOnly(*body, p));
    p = {};
    if (auto body = StatementBody(line, u"DELETEVALUE:", p)) ReadDeleteValue(*body, p);
    p = {};
    if (auto body = StatementBody(line, u"SETKEYVALUE:", p)) ReadSetValue(line, *body, p);
  }

  RegistryStatementLists Take() { return std::move(lists_); }

 private:
  static RegistryStatement KeyOnly(const Line& body, const Prefixes& p) {
    RegistryStatement s;
    s.key_path = body.trimmed;
    s.view = p.view;
    return s;
  }

  void ReadDeleteValue(const Line& body, const Prefixes& p) {
    const size_t value = body.Find(u"<VALUE>");
    if (value == text::npos) return;
    RegistryStatement s;
    s.key_path = text::Trim(body.Cut(0, value));
    s.value_name = stmt::ValueName(text::Trim(body.Cut(value + 7)));
    s.view = p.view;
    Add(lists_.delete_values, std::move(s));
  }

  void ReadSetValue(const Line& line, const Line& body, const Prefixes& p) {
    auto s = SetValueFrom(body);
    if (!s) {
      if (warn_) warn_(kRegistryStatementWarning);
      return;
    }
    s->line = line.trimmed;
    s->view = p.view;
    Add(lists_.set_values, std::move(*s), p.keep);
  }

  void Add(std::vector<RegistryStatement>& list, RegistryStatement s, bool keep = false) {
    stmt::EnsureRoom(list.size(), kMaxRegistryStatementsPerKind);
    if (keep && keep_flags_ < kMaxRegistryKeepFlags) {
      s.keep = true;
      ++keep_flags_;
    }
    list.push_back(std::move(s));
  }

  const StatementWarning& warn_;
  RegistryStatementLists lists_;
  size_t keep_flags_ = 0;
};

}  // namespace

RegistryStatementLists ParseRegistrySection(SectionLines lines, const StatementWarning& warn) {
  RegistryParser parser(warn);
  for (const auto& raw : lines) parser.Read(Line(raw));
  return parser.Take();
}

}  // namespace kvx::definition
