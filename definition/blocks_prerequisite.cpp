// CUSTOMPREREQUISITE: blocks of <PREREQUISITES>.
#include <algorithm>

#include "definition/block_parser.h"

namespace kvx::definition {
namespace {

using stmt::Line;

// All lists of one block share the 20-entry cap; stmt::EnsureRoom gets the current size before
// each append.
template <typename T>
void AddSlot(std::vector<T>& list, T entry) {
  stmt::EnsureRoom(list.size(), kMaxPrerequisiteListEntries);
  list.push_back(std::move(entry));
}

// "REGISTRY:" key path ["<VALUE>" name] ["<TYPE>" type] ["<IF>" condition];
// parts are kept untrimmed.
PrerequisiteRegistryCheck RegistryCheck(const Line& line) {
  // This is reached only for lines that hold "REGISTRY:"; 9 is that key's length, so the key path
  // starts right after it.
  const size_t from = line.Find(u"REGISTRY:") + 9;
  PrerequisiteRegistryCheck check;
  const size_t value = line.Find(u"<VALUE>", from);
  if (value == text::npos) {
    check.key_path = line.Cut(from);
    return check;
  }
  check.key_path = line.Cut(from, value);
  const size_t type = line.Find(u"<TYPE>", value);
  const size_t condition = line.Find(u"<IF>", value);
  // The value name ends at whichever of <TYPE> or <IF> comes first, or at the line's end. For
  // "REGISTRY:HKLM\X<VALUE>V<TYPE>DWORD<IF>=1" the key path is "HKLM\X", the name comes from "V",
  // the type is "DWORD" and the condition is "=1".
  check.value_name = stmt::ValueName(line.Cut(value + 7, std::min(type, condition)));
  if (type != text::npos) {
    // When <IF> comes before <TYPE>, the type runs to the end of the line.
    check.value_type = line.Cut(type + 6, condition > type ? condition : text::npos);
  }
  if (condition != text::npos) check.condition = line.Cut(condition + 4);
  return check;
}

using Apply = void (*)(CustomPrerequisite&, const text::Text&);
// Keys with at_start count only at the line's first position; the others match anywhere on the
// line.
struct KeyRule {
  text::TextView key;
  bool at_start;
  Apply apply;
};

// Tested in this order; one line may match several keys.
const KeyRule kKeyRules[] = {
    {u"REQUIRES:", true, [](auto& p, const auto& v) { AddSlot(p.requires_list, v); }},
    {u"FILE:", true, [](auto& p, const auto& v) { AddSlot(p.file_checks, v); }},
    {u"RUNCHECKEXE:", true, [](auto& p, const auto& v) { AddSlot(p.check_programs, v); }},
    {u"MODETOUSE:", false, [](auto& p, const auto& v) { p.mode = stmt::Number16(v); }},
    {u"SPECIALFLAG:", false, [](auto& p, const auto& v) { p.special_flag = stmt::Number16(v); }},
    {u"IULONGERWAIT:", false, [](auto& p, const auto& v) { p.longer_wait = stmt::Flag(v); }},
    {u"REGISTRYVIEW:", false, [](auto& p, const auto& v) { p.registry_view = stmt::Number16(v); }},
    {u"SYSFOLDERMODE:", false,
     [](auto& p, const auto& v) { p.system_folder_mode = stmt::Number16(v); }},
    {u"ACTIONTOTAKE:", false, [](auto& p, const auto& v) { p.action = stmt::Number16(v); }},
    {u"NOINSTALLOS:", false, [](auto& p, const auto& v) { p.no_install_os = v; }},
    {u"IUNAME:", false, [](auto& p, const auto& v) { p.update_name = v; }},
    {u"IUNAME64:", false, [](auto& p, const auto& v) { p.update_name64 = v; }},
    {u"IUFILE:", false, [](auto& p, const auto& v) { p.update_file = v; }},
    {u"WEBPAGE:", false, [](auto& p, const auto& v) { p.web_page = v; }},
    {u"WEBPAGE64:", false, [](auto& p, const auto& v) { p.web_page64 = v; }},
    {u"RUNFILE:", false, [](auto& p, const auto& v) { p.run_file = v; }},
    {u"RUNFILE64:", false, [](auto& p, const auto& v) { p.run_file64 = v; }},
    {u"RUNFILENOW:", false, [](auto& p, const auto& v) { p.run_now = stmt::Flag(v); }},
};

// "REGISTRY:" builds a structured record, so it is handled apart from the table. "REGISTRYVIEW:"
// does not contain "REGISTRY:", so the two never both fire on one key.
void ReadBodyLine(const Line& line, CustomPrerequisite& prerequisite) {
  if (line.Has(u"REGISTRY:")) AddSlot(prerequisite.registry_checks, RegistryCheck(line));
  for (const auto& rule : kKeyRules) {
    const size_t at = line.Find(rule.key);
    if (at == text::npos || (rule.at_start && at != 0)) continue;
    // The value is the rest of the line after the key's first occurrence; a number or flag key can
    // share a line with another key.
    rule.apply(prerequisite, line.Cut(at + rule.key.size()));
  }
}

}  // namespace

size_t ReadPrerequisiteBlock(SectionLines lines, size_t open, CustomPrerequisite& prerequisite) {
  // The name is kept untrimmed, unlike an ACL item's name; the closing line must stand within 100
  // lines of the opening one.
  prerequisite.name = *Line(lines[open]).ValueOf(u"CUSTOMPREREQUISITE:");
  return ReadBlockBody(lines, open, kPrerequisiteBlockReach, u"/CUSTOMPREREQUISITE",
                       kPrerequisiteNotClosedMessage,
                       [&](const Line& line) { ReadBodyLine(line, prerequisite); });
}

}  // namespace kvx::definition
